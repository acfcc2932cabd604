/*
 * Checks what finishing a level does to its stored records: the result handed back, the exact
 * writes made and the number of log lines. Time and stars are judged separately, so one run can
 * improve either without the other. A second test makes sure that the record keys share no name
 * with the other stored settings, since a shared name would let one overwrite the other.
 */
#include "save/LevelRecords.h"

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wf::save {
namespace {

// Completions of level 4 against what the store held, with the writes each one made.
TEST(LevelRecordsTest, CompletionKeepsOnlyABetterTimeAndMoreStars)
{
    struct Case {
        const char* name;
        // Left empty, the key is absent from the store, as before a first completion.
        std::optional<std::int32_t> storedTime;
        std::optional<std::int32_t> storedStars;
        std::int32_t time;
        std::int32_t stars;
        bool newBest;
        std::int32_t bestTime;
        std::int32_t bestStars;
        std::vector<std::pair<std::string, std::int32_t>> writes;
        std::size_t logLines;
    };
    // A stored number out of range counts as no record and costs one log line: with -5 stored,
    // 5000 is a new best. With 9 stars stored, the run's single star is written although its time
    // of 3500 loses to 3000. An equal time is no new best and writes nothing.
    const std::vector<Case> cases = {
        {"first completion", {}, {}, 4210, 2, true, 4210, 2, {{"BestTime4", 4210}, {"BestStars4", 2}}, 0},
        {"slower", 3000, 3, 3001, 2, false, 3000, 3, {}, 0},
        {"faster", 3000, 2, 2999, 3, true, 2999, 3, {{"BestTime4", 2999}, {"BestStars4", 3}}, 0},
        {"faster, fewer stars than kept", 3000, 3, 2500, 2, true, 2500, 3, {{"BestTime4", 2500}}, 0},
        {"equal", 3000, 2, 3000, 2, false, 3000, 2, {}, 0},
        {"stored time negative", -5, 2, 5000, 1, true, 5000, 2, {{"BestTime4", 5000}}, 1},
        {"stored time beyond an hour", kLongestRaceTime + 1, 1, 5000, 1, true, 5000, 1, {{"BestTime4", 5000}}, 1},
        {"stored stars out of range", 3000, 9, 3500, 1, false, 3000, 1, {{"BestStars4", 1}}, 1},
        {"time of zero counts as the shortest", {}, {}, 0, 3, true, 1, 3, {{"BestTime4", 1}, {"BestStars4", 3}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        if (c.storedTime) store.setInt("BestTime4", *c.storedTime);
        if (c.storedStars) store.setInt("BestStars4", *c.storedStars);
        std::vector<std::pair<std::string, std::int32_t>> writes;
        // Attached after the stored values are set, so only writes made by recordCompletion are
        // collected.
        store.setWriteObserver([&](std::string_view key, std::int32_t value) { writes.emplace_back(key, value); });
        Log log;
        std::vector<std::string> lines;
        log.setSink([&](std::string_view line) { lines.emplace_back(line); });

        const CompletionRecord r = recordCompletion(store, 4, c.time, c.stars, log);
        EXPECT_EQ(r.isNewBest, c.newBest);
        EXPECT_EQ(r.bestTime, c.bestTime);
        EXPECT_EQ(r.bestStars, c.bestStars);
        EXPECT_EQ(r.stars, c.stars == 0 ? 1 : c.stars);
        // Compared as a sequence: the time comes before the stars, and a value that did not
        // improve must not be written again.
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(lines.size(), c.logLines);
        EXPECT_EQ(store.getInt("BestTime3", -1), -1) << "another level's key was written";
    }
}

TEST(LevelRecordsTest, KeysAreTheirOwnAndCarryTheLevelNumber)
{
    EXPECT_EQ(bestTimeKey(1), "BestTime1");
    EXPECT_EQ(bestStarsKey(15), "BestStars15");
    EXPECT_EQ(bestGhostKey(7), "BestGhost7");
    for (const IntKey& fixed : kFixedKeys) {
        for (std::int32_t level = 1; level <= kLevelCount; ++level) {
            EXPECT_NE(fixed.name, bestTimeKey(level));
            EXPECT_NE(fixed.name, bestStarsKey(level));
        }
        EXPECT_NE(fixed.name, kGhostsOn.name);
        EXPECT_NE(fixed.name, kAutoThrottle.name);
        EXPECT_NE(fixed.name, kTiltSteering.name);
    }
}

} // namespace
} // namespace wf::save
