#pragma once

#include "platform/registry/FieldCodec.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace wf {

/// How a substitute network serves one kind of ad.
struct AdBehaviour {
    /// Chance, 0..1, that a load fills (1 always, 0 never).
    float fillRate = 1.0f;
    /// Real seconds a load takes before it fills or fails.
    float loadSeconds = 1.0f;
    /// Real seconds a shown ad covers the game before it closes by itself.
    float adSeconds = 5.0f;

    static void describe(StructFields<AdBehaviour>& f);
};

/// How a rewarded video that runs to its end turns out.
enum class RewardOutcome : int { Finished, Skipped, Failed };

template <> struct EnumNames<RewardOutcome> {
    static constexpr std::array<std::string_view, 3> names{"finished", "skipped", "failed"};
};

/// One substitute network's behaviour. Banner kinds are served by AdMob only.
struct AdNetworkBehaviour {
    AdBehaviour interstitial;
    AdBehaviour rewarded;
    AdBehaviour banner;
    AdBehaviour bigBanner;
    /// Outcome of a rewarded video the player does not close early (closing early skips).
    RewardOutcome rewardedOutcome = RewardOutcome::Finished;
    /// What a finished rewarded video grants, as the network reports it.
    std::string rewardName = "coins";
    std::int32_t rewardAmount = 1;

    static void describe(StructFields<AdNetworkBehaviour>& f);
};

/// Identifiers the game hands to the networks. Never written to the log or the trace.
struct AdIdentifiers {
    std::string AdmobAppId;
    std::string AdmobInterstitialId;
    std::string AdmobBannerId;
    std::string AdmobBigBannerId;
    std::string AdmobRewardedVideoId;
    std::string VelmoraAdsId;
    std::string IronSourceappKey;
    std::string AppLovin_SDK_KEY;
    /// The user identifier the game passes to IronSource.
    std::string IronSourceUserId = "hitdFhbePqxznev";

    static void describe(StructFields<AdIdentifiers>& f);
};

/// Everything data/settings/ads.json configures: the identifiers, the privacy-policy address
/// and the behaviour of each substitute network. Every member may be left out of the file and
/// keeps its default then; an unknown key is refused.
struct AdNetworkSettings {
    AdIdentifiers identifiers;
    std::string privacyPolicy;
    /// Seeds the draws that decide whether a load fills.
    std::uint64_t seed = 1;
    AdNetworkBehaviour admob;
    AdNetworkBehaviour ironsource;
    AdNetworkBehaviour velmora;

    static void describe(StructFields<AdNetworkSettings>& f);
};

/// The ads settings file, relative to the data root.
inline constexpr const char* kAdSettingsFile = "settings/ads.json";

/// Reads settings from JSON. On a fault returns false with "<json path>: <reason>" in `error`
/// and leaves `out` unchanged. Fill rates outside 0..1 and negative durations are faults.
bool parseAdNetworkSettings(const nlohmann::json& json, AdNetworkSettings& out, std::string& error);

/// Reads and parses a settings file; on failure returns false with "<file>: <reason>" or
/// "<file> at <json path>: <reason>" in `error` and leaves `out` unchanged. Never throws.
bool loadAdNetworkSettings(const std::filesystem::path& file, AdNetworkSettings& out, std::string& error);

} // namespace wf
