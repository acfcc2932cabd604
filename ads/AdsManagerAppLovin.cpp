// The AppLovin adapter of AdsManager: no network call, only the latch and the event texts.
#include "ads/AdsManager.h"

#include "platform/core/Charconv.h"
#include "platform/engine/Engine.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace wf {
namespace {

std::vector<std::string_view> splitFields(std::string_view text)
{
    // The fields are views into the caller's text, which must outlive them. "A|B|" gives "A", "B"
    // and an empty field; an empty text gives one empty field, so the first field can be read
    // without a size check.
    std::vector<std::string_view> fields;
    for (;;) {
        const auto bar = text.find('|');
        fields.push_back(text.substr(0, bar));
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return fields;
}

/// The whole field as a finite decimal number, or nothing.
std::optional<double> parseAmount(std::string_view field)
{
    double value = 0.0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = fromChars(field.data(), end, value);
    // Text left over after the number, as in "10x", rejects the field, and so does an infinite or
    // NaN value.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

void AdsManager::ApplovinInit()
{
    engine().log().write("ApplovinInit");
}

void AdsManager::ShowApplovinAd(int /*sceneIndex*/)
{
    // A turn here ends without asking the fail network.
    if (adfail) return;
    adfail = true;
    startLatchReset();
    engine().log().write("Fail_Applovin");
}

void AdsManager::onAppLovinEventReceived(std::string ev)
{
    Log& log = engine().log();
    log.write(ev);
    if (ev == "DISPLAYEDINTER" || ev == "VIDEOBEGAN") log.write("Inter_ApplovinShow");
    if (ev.find("REWARD") == std::string::npos) return;
    const auto fields = splitFields(ev);
    // "REWARDAPPROVEDINFO|10|Coins" logs "Rewarded 10 Coins". With fewer than three fields or an
    // unreadable amount, only the raw event text is logged.
    if (fields[0] != "REWARDAPPROVEDINFO" || fields.size() < 3) return;
    if (const auto amount = parseAmount(fields[1])) log.writef("Rewarded {} {}", *amount, fields[2]);
}

} // namespace wf
