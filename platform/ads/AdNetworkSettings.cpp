/*
 * Reads the ad settings from JSON and rejects values out of range. The describe functions tie JSON
 * keys to members, and FieldCodec uses them to fill a struct while SettingsContext follows the
 * current path and keeps the fault. Range checks then run on the filled struct through the same
 * context, so both kinds of fault are reported alike. The file loader wraps this and puts the file
 * name in front.
 */
#include "platform/ads/AdNetworkSettings.h"

#include "platform/data/JsonFile.h"

#include <fmt/format.h>

#include <vector>

namespace wf {

// These strings are the keys of the settings file, so changing one makes existing files that use
// it fail to load.
void AdBehaviour::describe(StructFields<AdBehaviour>& f)
{
    f.field("fillRate", &AdBehaviour::fillRate)
        .field("loadSeconds", &AdBehaviour::loadSeconds)
        .field("adSeconds", &AdBehaviour::adSeconds);
}

void AdNetworkBehaviour::describe(StructFields<AdNetworkBehaviour>& f)
{
    f.field("interstitial", &AdNetworkBehaviour::interstitial)
        .field("rewarded", &AdNetworkBehaviour::rewarded)
        .field("banner", &AdNetworkBehaviour::banner)
        .field("bigBanner", &AdNetworkBehaviour::bigBanner)
        .field("rewardedOutcome", &AdNetworkBehaviour::rewardedOutcome)
        .field("rewardName", &AdNetworkBehaviour::rewardName)
        .field("rewardAmount", &AdNetworkBehaviour::rewardAmount);
}

// The keys copy the member names letter for letter, uneven capitals included, and a file must
// spell them the same way.
void AdIdentifiers::describe(StructFields<AdIdentifiers>& f)
{
    f.field("AdmobAppId", &AdIdentifiers::AdmobAppId)
        .field("AdmobInterstitialId", &AdIdentifiers::AdmobInterstitialId)
        .field("AdmobBannerId", &AdIdentifiers::AdmobBannerId)
        .field("AdmobBigBannerId", &AdIdentifiers::AdmobBigBannerId)
        .field("AdmobRewardedVideoId", &AdIdentifiers::AdmobRewardedVideoId)
        .field("VelmoraAdsId", &AdIdentifiers::VelmoraAdsId)
        .field("IronSourceappKey", &AdIdentifiers::IronSourceappKey)
        .field("AppLovin_SDK_KEY", &AdIdentifiers::AppLovin_SDK_KEY)
        .field("IronSourceUserId", &AdIdentifiers::IronSourceUserId);
}

// Three networks have a behaviour section; AppLovin appears just as a key among the identifiers.
void AdNetworkSettings::describe(StructFields<AdNetworkSettings>& f)
{
    f.field("identifiers", &AdNetworkSettings::identifiers)
        .field("privacyPolicy", &AdNetworkSettings::privacyPolicy)
        .field("seed", &AdNetworkSettings::seed)
        .field("admob", &AdNetworkSettings::admob)
        .field("ironsource", &AdNetworkSettings::ironsource)
        .field("velmora", &AdNetworkSettings::velmora);
}

namespace {

/// Reads a settings tree with the field codecs, tracking the JSON path for the fault.
class SettingsContext final : public LoadContext {
public:
    // Keeps the first fault, as later ones may merely follow from it. It must be called while the
    // faulty field is still on the path. The result is always false, so a check can return it
    // directly.
    bool fail(std::string_view message) override
    {
        if (error_.empty()) error_ = fmt::format("{}: {}", pointer(), message);
        return false;
    }
    void enter(std::string_view key) override { path_.emplace_back(key); }
    void enter(std::size_t index) override { path_.push_back(std::to_string(index)); }
    void leave() override
    {
        // pop_back on an empty vector is undefined behaviour, hence the test.
        if (!path_.empty()) path_.pop_back();
    }
    void deferReference(std::string, Binder) override { fail("settings hold no references to scene objects"); }
    // Both lookups answer null, since settings contain no components.
    [[nodiscard]] const ComponentType* findType(std::string_view) const override { return nullptr; }
    [[nodiscard]] const ComponentType* findType(std::type_index) const override { return nullptr; }

    [[nodiscard]] const std::string& error() const { return error_; }

private:
    [[nodiscard]] std::string pointer() const
    {
        // Joins the steps with slashes: admob, rewarded, fillRate gives
        // "/admob/rewarded/fillRate". A fault at the root gives "/".
        std::string out;
        for (const auto& p : path_)
            out += "/" + p;
        return out.empty() ? "/" : out;
    }

    std::vector<std::string> path_;
    std::string error_;
};

bool checkBehaviour(const AdBehaviour& b, std::string_view where, SettingsContext& ctx)
{
    ScopedLoadPath at(ctx, where);
    // Written as a negated range so that NaN is refused: comparisons with NaN are false, and a
    // plain "less than 0 or greater than 1" test would let it through. Both 0 and 1 are accepted.
    if (!(b.fillRate >= 0.0f && b.fillRate <= 1.0f)) {
        ScopedLoadPath field(ctx, "fillRate");
        return ctx.fail("a fill rate lies in 0..1");
    }
    // Zero is allowed, and NaN fails here as well.
    if (!(b.loadSeconds >= 0.0f)) {
        ScopedLoadPath field(ctx, "loadSeconds");
        return ctx.fail("seconds cannot be negative");
    }
    if (!(b.adSeconds >= 0.0f)) {
        ScopedLoadPath field(ctx, "adSeconds");
        return ctx.fail("seconds cannot be negative");
    }
    return true;
}

bool checkNetwork(const AdNetworkBehaviour& n, std::string_view where, SettingsContext& ctx)
{
    ScopedLoadPath at(ctx, where);
    // Stops at the first faulty kind, in the order listed.
    return checkBehaviour(n.interstitial, "interstitial", ctx) && checkBehaviour(n.rewarded, "rewarded", ctx) &&
           checkBehaviour(n.banner, "banner", ctx) && checkBehaviour(n.bigBanner, "bigBanner", ctx);
}

} // namespace

bool parseAdNetworkSettings(const nlohmann::json& json, AdNetworkSettings& out, std::string& error)
{
    AdNetworkSettings read;
    SettingsContext ctx;
    // The codec must succeed before the checks run, as they look at the values it read.
    const bool ok = FieldCodec<AdNetworkSettings>::read(json, read, ctx) && checkNetwork(read.admob, "admob", ctx) &&
                    checkNetwork(read.ironsource, "ironsource", ctx) && checkNetwork(read.velmora, "velmora", ctx);
    if (!ok) {
        error = ctx.error();
        return false;
    }
    // Reached once everything has passed, so a refused file cannot leave the caller with half-read
    // settings.
    out = std::move(read);
    return true;
}

bool loadAdNetworkSettings(const std::filesystem::path& file, AdNetworkSettings& out, std::string& error)
{
    nlohmann::json json;
    std::string reason;
    if (!readJsonFile(file, json, reason)) {
        error = fmt::format("{}: {}", file.string(), reason);
        return false;
    }
    if (!parseAdNetworkSettings(json, out, reason)) {
        // The reason already starts with the JSON path, as in "ads.json at /admob/banner/fillRate:
        // a fill rate lies in 0..1".
        error = fmt::format("{} at {}", file.string(), reason);
        return false;
    }
    return true;
}

} // namespace wf
