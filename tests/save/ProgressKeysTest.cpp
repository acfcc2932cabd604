/*
 * Pins down how player progress is named, read and repaired in the integer store. Fixed keys carry
 * a name and a default, while jet ski keys are built from a number. Reads go through helpers that
 * turn an unusable stored value into a usable one and report it in one log line. The tests fill a
 * fresh in-memory store, call a helper, and compare the result with raw store contents and
 * captured log text, so key names and message wording are both part of what is checked.
 */
#include "save/ProgressKeys.h"

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace wf::save {
namespace {

// A log that keeps its lines for comparison. The sink holds this object's address, so the object
// has to stay where it was constructed for as long as the log is used.
struct CapturedLog {
    Log log;
    std::vector<std::string> lines;

    CapturedLog()
    {
        log.setSink([this](std::string_view line) { lines.emplace_back(line); });
    }
};

// The keys and defaults as the stored progress of existing players has them: a renamed key
// or a changed default silently loses or alters that progress.
TEST(ProgressKeysTest, FixedKeysHaveTheirNamesAndDefaultsOnAnEmptyStore)
{
    struct Expected {
        IntKey key;
        std::string_view name;
        std::int32_t defaultValue;
    };
    const Expected table[] = {
        {kLevelsUnlocked, "LevelsUnlocked", 1},
        {kEarnedCoins, "EarnedCoins", 0},
        {kLevelNo, "LevelNo", 1},
        {kCurrentLevel, "currentLevel", 0},
        {kSelectedBoat, "SelectedBoat", 1},
        {kGraphics, "Graphics", 1},
        {kRate, "Rate", 0},
        {kAppRated, "AppRated", 0},
        {kShowConsent, "showConsent", 0},
        {kSetConsent, "setConsent", 0},
        {kComingFromOtherScene, "Coming_From_OtherScene", 0},
        {kSoundVolume, "SoundVolume", 10},
        {kMusicVolume, "MusicVolume", 10},
    };
    // A key added to kFixedKeys without a row here stops the test. With the membership and
    // duplicate checks below, table and list must name the same keys.
    ASSERT_EQ(std::size(table), kFixedKeys.size());

    MemoryStore store;
    std::set<std::string_view> listed;
    for (const IntKey& key : kFixedKeys) {
        listed.insert(key.name);
    }
    for (const Expected& row : table) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(row.key.name, row.name);
        EXPECT_EQ(row.key.defaultValue, row.defaultValue);
        EXPECT_EQ(read(store, row.key), row.defaultValue);
        EXPECT_EQ(listed.count(row.name), 1U) << "missing from kFixedKeys";
    }
    // The set drops repeated names, so a key listed twice makes it smaller than the list.
    EXPECT_EQ(listed.size(), kFixedKeys.size()) << "kFixedKeys lists a key twice";
}

TEST(ProgressKeysTest, WriteAndReadUseTheExactKey)
{
    MemoryStore store;
    std::vector<std::pair<std::string, std::int32_t>> writes;
    store.setWriteObserver([&](std::string_view key, std::int32_t value) { writes.emplace_back(key, value); });

    // Counts up from 10 so that no two keys share a value; a write that landed under another key's
    // name would be noticed.
    std::int32_t value = 10;
    for (const IntKey& key : kFixedKeys) {
        SCOPED_TRACE(std::string(key.name));
        write(store, key, value);
        // Reads by raw name with a fallback of -1, which is never written here, so an absent key
        // cannot pass for a stored one.
        EXPECT_EQ(store.getInt(key.name, -1), value);
        EXPECT_EQ(read(store, key), value);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back(), std::make_pair(std::string(key.name), value));
        ++value;
    }
    // Keys are case-sensitive: "currentLevel" and a "CurrentLevel" are different keys.
    EXPECT_EQ(store.getInt("CurrentLevel", -1), -1);
}

TEST(ProgressKeysTest, JetSkiKeyIsJetSkiFollowedByThePlainNumber)
{
    // The lowest number gives the longest name: 6 letters, a sign and 10 digits make 17
    // characters, which the key's text must hold in full.
    const struct {
        std::int32_t number;
        std::string_view name;
    } table[] = {
        {1, "JetSki1"},
        {2, "JetSki2"},
        {3, "JetSki3"},
        {10, "JetSki10"},
        {0, "JetSki0"},
        {-4, "JetSki-4"},
        {std::numeric_limits<std::int32_t>::max(), "JetSki2147483647"},
        {std::numeric_limits<std::int32_t>::min(), "JetSki-2147483648"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.number);
        const JetSkiKey key(row.number);
        EXPECT_EQ(key.name(), row.name);
        EXPECT_EQ(key.key().name, row.name);
        EXPECT_EQ(key.key().defaultValue, kJetSkiLocked);
    }

    // A copy carries its own text, not a view into the source.
    JetSkiKey copy(1);
    {
        // Ends its life at the closing brace, before the copy is read.
        const JetSkiKey source(3);
        copy = source;
    }
    EXPECT_EQ(copy.name(), "JetSki3");
}

TEST(ProgressKeysTest, OnlyTheValueOneMeansLocked)
{
    MemoryStore store;
    for (std::int32_t n = 1; n <= kJetSkiCount; ++n) {
        EXPECT_FALSE(isJetSkiOwned(store, n)) << "absent key must read as locked, jet ski " << n;
    }

    // Ownership is tested as "not 1", so 2 and -1 count as owned just like 0. A check for equality
    // with 0 would take such jet skis away from the player.
    const struct {
        std::int32_t stored;
        bool owned;
    } table[] = {{1, false}, {0, true}, {2, true}, {-1, true}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.stored);
        store.setInt("JetSki2", row.stored);
        EXPECT_EQ(isJetSkiOwned(store, 2), row.owned);
        // The plain read hands back the stored number unchanged; only the ownership question
        // interprets it.
        EXPECT_EQ(read(store, JetSkiKey(2)), row.stored);
    }

    setJetSkiOwned(store, 3);
    EXPECT_EQ(store.getInt("JetSki3", -1), kJetSkiOwned);
    EXPECT_TRUE(isJetSkiOwned(store, 3));
    // Buying number 3 must leave the other jet skis as they were.
    EXPECT_FALSE(isJetSkiOwned(store, 1));
}

TEST(ProgressKeysTest, ClampStoredKeepsNumbersInsideTheirListAndLogsOnlyAFix)
{
    // Values go to the nearer end of 1..count: 99 becomes 15 and 0 becomes 1. Both ends themselves
    // pass without a log line, and the int32 extremes check that the comparison does not overflow.
    const struct {
        IntKey key;
        std::int32_t stored;
        std::int32_t count;
        std::int32_t used;
        std::string_view logLine; // empty: nothing logged
    } table[] = {
        {kLevelNo, 1, kLevelCount, 1, ""},
        {kLevelNo, 15, kLevelCount, 15, ""},
        {kLevelNo, 99, kLevelCount, 15, "Stored \"LevelNo\" = 99 is outside 1..15; using 15"},
        {kLevelNo, 16, kLevelCount, 15, "Stored \"LevelNo\" = 16 is outside 1..15; using 15"},
        {kLevelNo, 0, kLevelCount, 1, "Stored \"LevelNo\" = 0 is outside 1..15; using 1"},
        {kSelectedBoat, 3, kJetSkiCount, 3, ""},
        {kSelectedBoat, 0, kJetSkiCount, 1, "Stored \"SelectedBoat\" = 0 is outside 1..3; using 1"},
        {kSelectedBoat, 4, kJetSkiCount, 3, "Stored \"SelectedBoat\" = 4 is outside 1..3; using 3"},
        {kSelectedBoat, std::numeric_limits<std::int32_t>::min(), kJetSkiCount, 1,
         "Stored \"SelectedBoat\" = -2147483648 is outside 1..3; using 1"},
        {kLevelsUnlocked, std::numeric_limits<std::int32_t>::max(), kLevelCount, 15,
         "Stored \"LevelsUnlocked\" = 2147483647 is outside 1..15; using 15"},
        // An empty list still yields a 1-based number rather than an inverted range.
        {kLevelNo, 5, 0, 1, "Stored \"LevelNo\" = 5 is outside 1..1; using 1"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.key.name) + " = " + std::to_string(row.stored));
        CapturedLog captured;
        EXPECT_EQ(clampStored(row.key, row.stored, row.count, captured.log), row.used);
        if (row.logLine.empty()) {
            EXPECT_TRUE(captured.lines.empty());
        } else {
            // Compares the whole list, so a second line fails as surely as different wording.
            EXPECT_EQ(captured.lines, std::vector<std::string>{std::string(row.logLine)});
        }
    }
}

TEST(ProgressKeysTest, ReadClampedUsesTheDefaultAndTheStoredValue)
{
    MemoryStore store;
    CapturedLog captured;
    // Nothing is stored yet, so the key's default is used. It lies inside the range and therefore
    // logs nothing.
    EXPECT_EQ(readClamped(store, kLevelNo, kLevelCount, captured.log), 1);
    EXPECT_EQ(readClamped(store, kSelectedBoat, kJetSkiCount, captured.log), 1);
    EXPECT_TRUE(captured.lines.empty());

    store.setInt("LevelNo", 99);
    EXPECT_EQ(readClamped(store, kLevelNo, kLevelCount, captured.log), 15);
    EXPECT_EQ(captured.lines.size(), 1U);
    // The hand-edited value stays in the store: clamping only decides what this run uses.
    EXPECT_EQ(store.getInt("LevelNo"), 99);
}

TEST(ProgressKeysTest, CheckedReadsTurnEveryOutOfRangeValueIntoAUsableOneWithOneLogLine)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    enum class Reader { Coins, Graphics, Boat };
    // The three readers repair differently. Coins have a floor of 0 and no upper limit, so even
    // the largest number stays. Graphics falls back to 1 from either side. A boat must be owned as
    // well as in range: with 2 and 3 bought, a stored 4 gives 3; with only 2 bought, a stored 3 or
    // 0 gives 2; with nothing bought the answer is 1, although that jet ski's own key is absent.
    const struct {
        Reader reader;
        std::int32_t stored;
        std::vector<std::int32_t> bought; // jet skis stored as owned
        std::int32_t used;
        std::string_view logLine; // empty: nothing logged
    } table[] = {
        {Reader::Coins, 0, {}, 0, ""},
        {Reader::Coins, kMax, {}, kMax, ""},
        {Reader::Coins, -1, {}, 0, "Stored \"EarnedCoins\" = -1 is below 0; using 0"},
        {Reader::Coins, kMin, {}, 0, "Stored \"EarnedCoins\" = -2147483648 is below 0; using 0"},
        {Reader::Graphics, 0, {}, 0, ""},
        {Reader::Graphics, 1, {}, 1, ""},
        {Reader::Graphics, 2, {}, 1, "Stored \"Graphics\" = 2 is neither 0 nor 1; using 1"},
        {Reader::Graphics, -1, {}, 1, "Stored \"Graphics\" = -1 is neither 0 nor 1; using 1"},
        {Reader::Boat, 1, {}, 1, ""},
        {Reader::Boat, 3, {3}, 3, ""},
        {Reader::Boat, 2, {}, 1, "Stored \"SelectedBoat\" = 2 is not an owned jet ski of 1..3; using 1"},
        {Reader::Boat, 3, {2}, 2, "Stored \"SelectedBoat\" = 3 is not an owned jet ski of 1..3; using 2"},
        {Reader::Boat, 4, {2, 3}, 3, "Stored \"SelectedBoat\" = 4 is not an owned jet ski of 1..3; using 3"},
        {Reader::Boat, 0, {2}, 2, "Stored \"SelectedBoat\" = 0 is not an owned jet ski of 1..3; using 2"},
        {Reader::Boat, kMin, {}, 1, "Stored \"SelectedBoat\" = -2147483648 is not an owned jet ski of 1..3; using 1"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.reader)) + ": " + std::to_string(row.stored));
        // A new store for each row keeps one row's purchases from making a boat rideable in the
        // next.
        MemoryStore store;
        CapturedLog captured;
        for (std::int32_t n : row.bought) setJetSkiOwned(store, n);
        std::int32_t used = 0;
        switch (row.reader) {
        case Reader::Coins:
            store.setInt("EarnedCoins", row.stored);
            used = readCoins(store, captured.log);
            break;
        // Takes the number directly, so this case leaves the store empty.
        case Reader::Graphics: used = checkGraphics(row.stored, captured.log); break;
        case Reader::Boat:
            store.setInt("SelectedBoat", row.stored);
            used = readRideableBoat(store, kJetSkiCount, captured.log);
            break;
        }
        EXPECT_EQ(used, row.used);
        if (row.logLine.empty()) {
            EXPECT_TRUE(captured.lines.empty());
        } else {
            EXPECT_EQ(captured.lines, std::vector<std::string>{std::string(row.logLine)});
        }
    }
}

TEST(ProgressKeysTest, SaturatingAddHoldsAtTheLimits)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // kMax - 250 plus 250 lands exactly on the limit, while kMax - 249 would pass it by one and is
    // held there. Signed overflow is undefined in C++, so the limit has to be found without
    // overflowing first. Opposite signs cannot overflow: kMin + kMax is -1.
    const struct {
        std::int32_t a, b, sum;
    } table[] = {
        {1000, 250, 1250}, {kMax - 250, 250, kMax}, {kMax - 249, 250, kMax}, {kMax, kMax, kMax},
        {kMin, -1, kMin},  {kMin, kMax, -1},        {-5, 3, -2},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.a) + " + " + std::to_string(row.b));
        EXPECT_EQ(saturatingAdd(row.a, row.b), row.sum);
    }
}

} // namespace
} // namespace wf::save
