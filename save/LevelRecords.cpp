/*
 * Composes the per-level keys and keeps a level's best time and stars under them. A completion
 * first reads the old best through the range check, so a damaged value counts as no record and
 * gives way to the new result.
 */
#include "save/LevelRecords.h"

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include <fmt/format.h>

#include <algorithm>

namespace wf::save {

namespace {

std::int32_t readInRange(const KeyValueStore& store, const std::string& key, std::int32_t last, Log& log)
{
    const std::int32_t stored = store.getInt(key, 0);
    if (stored == 0 || (stored >= 1 && stored <= last)) return stored;
    log.writef("Stored \"{}\" = {} is outside 1..{}; treating it as no record", key, stored, last);
    return 0;
}

} // namespace

std::string bestTimeKey(std::int32_t level)
{
    return fmt::format("BestTime{}", level);
}

std::string bestStarsKey(std::int32_t level)
{
    return fmt::format("BestStars{}", level);
}

std::string bestGhostKey(std::int32_t level)
{
    return fmt::format("BestGhost{}", level);
}

LevelBest readLevelBest(const KeyValueStore& store, std::int32_t level, Log& log)
{
    return {readInRange(store, bestTimeKey(level), kLongestRaceTime, log),
            readInRange(store, bestStarsKey(level), kMaxStars, log)};
}

CompletionRecord recordCompletion(KeyValueStore& store, std::int32_t level, std::int32_t time, std::int32_t stars,
                                  Log& log)
{
    const LevelBest before = readLevelBest(store, level, log);
    CompletionRecord r;
    r.time = std::clamp(time, 1, kLongestRaceTime);
    r.stars = std::clamp(stars, 1, kMaxStars);
    // Time and stars are judged apart. With 5000 and 2 stars stored, a ride of 5200 with 3 stars
    // keeps 5000 as best time and writes just the stars.
    r.isNewBest = before.time == 0 || r.time < before.time;
    r.bestTime = r.isNewBest ? r.time : before.time;
    // An out-of-range stored count came back as 0, so the clamped stars, at least 1, replace it.
    r.bestStars = std::max(before.stars, r.stars);
    if (r.isNewBest) store.setInt(bestTimeKey(level), r.bestTime);
    if (r.bestStars != before.stars) store.setInt(bestStarsKey(level), r.bestStars);
    return r;
}

} // namespace wf::save
