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
    return std::ranges::equal(a, b, {}, lower, lower);
}

} // namespace

std::string knownIntKey(std::string_view name)
{
    static const std::vector<std::string> keys = allIntKeys();
    const auto exact = std::ranges::find(keys, name);
    if (exact != keys.end()) return *exact;
    const auto like = std::ranges::find_if(keys, [name](const std::string& key) { return sameLetters(key, name); });
    return like != keys.end() ? *like : std::string{};
}

} // namespace wf::save
