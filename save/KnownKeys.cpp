/*
 * Turns a key name from outside into the spelling the game stores under. The candidates are
 * collected once from the key constants and composed names; an exact match wins, then one that
 * differs in letter case.
 */
#include "save/KnownKeys.h"

#include "save/LevelRecords.h"
#include "save/ProgressKeys.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace wf::save {

namespace {

std::vector<std::string> allIntKeys()
{
    std::vector<std::string> keys;
    for (const IntKey& key : kFixedKeys) keys.emplace_back(key.name);
    for (const IntKey& key : {kGhostsOn, kAutoThrottle, kTiltSteering}) keys.emplace_back(key.name);
    // The string copies the name before the temporary key, whose buffer name() views, is gone.
    for (std::int32_t n = 1; n <= kJetSkiCount; ++n) keys.emplace_back(JetSkiKey(n).name());
    for (std::int32_t level = 1; level <= kLevelCount; ++level) {
        keys.push_back(bestTimeKey(level));
        keys.push_back(bestStarsKey(level));
    }
    return keys;
}

bool sameLetters(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    // Both ends are passed, so lengths must match too: "besttime1" matches "BestTime1" but not
    // "BestTime15".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

std::string knownIntKey(std::string_view name)
{
    static const std::vector<std::string> keys = allIntKeys();
    const auto exact = std::find(keys.begin(), keys.end(), name);
    if (exact != keys.end()) return *exact;
    const auto like =
        std::find_if(keys.begin(), keys.end(), [name](const std::string& key) { return sameLetters(key, name); });
    return like != keys.end() ? *like : std::string{};
}

} // namespace wf::save
