/*
 * Turns the two settings documents into one FrontendSettings value and answers lookups on it.
 * installFrontendSettings calls loadFrontendSettings, which reads both files and hands them to
 * parseFrontendSettings; that runs readLinks, then readPrices, on a local value and moves it out
 * only when both succeed. The first fault stops the work and travels back as text in error, until
 * installFrontendSettings logs it. The shared instance therefore changes as a whole or not at all.
 */
#include "frontend/FrontendSettings.h"

#include "platform/core/Browser.h"
#include "platform/core/Log.h"
#include "platform/data/JsonFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace wf {
namespace {

/// Collects the first fault as "<file>: <pointer>: <reason>".
struct Reader {
    std::string_view file;
    // A reference, so the const checks below can still write the caller's string.
    std::string& error;

    // Always returns false, so a check can report its fault and leave in a single return
    // statement.
    bool fail(std::string_view pointer, std::string_view reason) const
    {
        error = fmt::format("{}: {}: {}", file, pointer, reason);
        return false;
    }

    // Writes out only after the text is accepted; a refusal passes the browser's own reason on.
    bool address(const nlohmann::json& value, std::string_view pointer, std::string& out) const
    {
        if (!value.is_string()) return fail(pointer, "expected an address");
        const auto& text = value.get_ref<const std::string&>();
        if (auto why = Browser::refusalReason(text)) return fail(pointer, *why);
        out = text;
        return true;
    }

    // Runs before onlyKeys: items() on an array yields its indexes as keys, so [5] would otherwise
    // be reported as an unknown setting "/0".
    bool object(const nlohmann::json& doc) const
    {
        return doc.is_object() || fail("/", "expected an object");
    }

    /// Only `known` keys may appear: a misspelt key would silently leave a link unset.
    bool onlyKeys(const nlohmann::json& doc, std::initializer_list<std::string_view> known) const
    {
        for (const auto& [key, value] : doc.items()) {
            bool found = false;
            for (std::string_view k : known) found |= (k == key);
            if (!found) return fail("/" + key, "unknown setting");
        }
        return true;
    }
};

bool readLinks(const nlohmann::json& doc, FrontendSettings& out, std::string& error)
{
    const Reader r{kLinksSettingsFile, error};
    if (!r.object(doc) || !r.onlyKeys(doc, {"storePage", "gameplayStorePage", "developerPage", "crossPromotion"}))
        return false;
    // Pairs each required key with the member it fills, so the three pages share one check.
    struct Link {
        const char* key;
        std::string* field;
    };
    for (const Link& link : {Link{"storePage", &out.storePage}, Link{"gameplayStorePage", &out.gameplayStorePage},
                             Link{"developerPage", &out.developerPage}}) {
        const auto it = doc.find(link.key);
        if (it == doc.end()) return r.fail(fmt::format("/{}", link.key), "missing");
        if (!r.address(*it, fmt::format("/{}", link.key), *link.field)) return false;
    }
    // Unlike the three pages above, this section may be absent, which leaves the map empty.
    out.crossPromotion.clear();
    if (const auto it = doc.find("crossPromotion"); it != doc.end()) {
        if (!it->is_object()) return r.fail("/crossPromotion", "expected an object of names and addresses");
        for (const auto& [name, value] : it->items()) {
            if (name.empty()) return r.fail("/crossPromotion", "a page needs a name");
            std::string address;
            if (!r.address(value, "/crossPromotion/" + name, address)) return false;
            out.crossPromotion.emplace(name, std::move(address));
        }
    }
    return true;
}

bool readPrices(const nlohmann::json& doc, FrontendSettings& out, std::string& error)
{
    const Reader r{kFrontendSettingsFile, error};
    if (!r.object(doc) || !r.onlyKeys(doc, {"jetSkiPrices"})) return false;
    const auto it = doc.find("jetSkiPrices");
    if (it == doc.end()) return r.fail("/jetSkiPrices", "missing");
    // The array's fixed size sets the count: with three entries, a list of two or four prices is
    // refused.
    if (!it->is_array() || it->size() != out.jetSkiPrices.size())
        return r.fail("/jetSkiPrices", fmt::format("expected {} prices", out.jetSkiPrices.size()));
    for (std::size_t i = 0; i < out.jetSkiPrices.size(); ++i) {
        const auto& v = (*it)[i];
        const std::string at = fmt::format("/jetSkiPrices/{}", i);
        // A price written as 5000.0 is a floating-point value in JSON and is refused here, even
        // though it is whole.
        if (!v.is_number_integer()) return r.fail(at, "expected a whole number of coins");
        // Unsigned values above int64 would wrap; anything past int32 is out of range anyway.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return r.fail(at, "price out of range");
        const auto price = v.get<std::int64_t>();
        // Catches negatives: -1 is stored as signed, so it skips the unsigned check and ends here.
        // 2147483647 is the highest price that passes.
        if (price < 0 || price > std::numeric_limits<std::int32_t>::max()) return r.fail(at, "price out of range");
        out.jetSkiPrices[i] = static_cast<std::int32_t>(price);
    }
    return true;
}

} // namespace

FrontendSettings& FrontendSettings::shared()
{
    static FrontendSettings settings;
    return settings;
}

// With prices 0, 5000 and 12000, number 2 reads index 1 and gives 5000. The lower bound must come
// before the cast, since 0 would become a huge index.
std::optional<std::int32_t> FrontendSettings::priceOf(std::int32_t number) const
{
    if (number < 1 || number > static_cast<std::int32_t>(jetSkiPrices.size())) return std::nullopt;
    return jetSkiPrices[static_cast<std::size_t>(number - 1)];
}

// The view points into the map's own string, so it must not be kept past a change to the map or a
// reload of the settings.
std::optional<std::string_view> FrontendSettings::crossPromotionAddress(std::string_view name) const
{
    const auto it = crossPromotion.find(name);
    if (it == crossPromotion.end()) return std::nullopt;
    return std::string_view(it->second);
}

bool parseFrontendSettings(const nlohmann::json& links, const nlohmann::json& frontend, FrontendSettings& out,
                           std::string& error)
{
    // A bad price is found after the links have been stored, so filling out directly would leave
    // it half updated.
    FrontendSettings read;
    if (!readLinks(links, read, error) || !readPrices(frontend, read, error)) return false;
    read.loaded = true;
    out = std::move(read);
    return true;
}

bool loadFrontendSettings(const std::filesystem::path& dataRoot, FrontendSettings& out, std::string& error)
{
    nlohmann::json links;
    nlohmann::json frontend;
    std::string why;
    if (!readJsonFile(dataRoot / kLinksSettingsFile, links, why)) {
        // The reader's reason gets the file name in front here; parse faults already carry theirs.
        error = fmt::format("{}: {}", kLinksSettingsFile, why);
        return false;
    }
    if (!readJsonFile(dataRoot / kFrontendSettingsFile, frontend, why)) {
        error = fmt::format("{}: {}", kFrontendSettingsFile, why);
        return false;
    }
    return parseFrontendSettings(links, frontend, out, error);
}

bool installFrontendSettings(const std::filesystem::path& dataRoot, Log& log)
{
    std::string error;
    if (!loadFrontendSettings(dataRoot, FrontendSettings::shared(), error)) {
        log.writef("Front-end settings refused: {}", error);
        return false;
    }
    return true;
}

} // namespace wf
