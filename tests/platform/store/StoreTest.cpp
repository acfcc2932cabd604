/*
 * Tests the key-value stores in two layers. The contract cases go through the KeyValueStore
 * interface and run once on MemoryStore and once on SqliteStore, so both must treat integers,
 * bytes, odd keys and observers alike. The SqliteStoreTest cases work on a real file: they reopen
 * it, look into it through a second SQLite connection, or plant a damaged, locked or hand-edited
 * file before opening. They then compare the values read back, isPersistent, the files set aside
 * and the captured log lines. A store has to be closed before a reopened one can show what the
 * file itself kept.
 */
#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "StoreFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace wf {
namespace {

// Keys that trip a store which pastes keys into SQL, treats them as patterns or stops at a NUL
// byte. Positions matter to the callers: they derive the stored value from the index, and index 0
// is the empty key, which two tests overwrite afterwards. Entries must stay distinct, or a later
// write would replace an earlier one.
const std::vector<std::string>& oddKeys()
{
    // The explicit length of 10 keeps the bytes behind the NUL in the eighth entry; built from the
    // bare literal it would end at "nul" and equal the entry after it. A store that cuts keys at a
    // NUL would let the second of the two overwrite the first.
    static const std::vector<std::string> keys = {
        "",
        "with space",
        "quote'single",
        "quote\"double",
        "'); DROP TABLE progress; --",
        "semi;colon%_*?",
        "line\nbreak",
        std::string("nul\0inside", 10),
        "nul",
        "\xc3\xa9t\xc3\xa9",
        std::string(1000, 'k'),
    };
    return keys;
}

// ---- Contract shared by every store --------------------------------------------------

struct StoreFactory {
    // Becomes the suffix of the generated test names, so GoogleTest needs it to be unique and made
    // of letters, digits or underscores.
    const char* name;
    // Called once per test from SetUp. Both arguments belong to the fixture and outlive the store
    // that is returned.
    std::function<std::unique_ptr<KeyValueStore>(const fs::path& folder, Log& log)> make;
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it has to
// stay in the namespace of StoreFactory. Without it a failure would show the raw bytes of the
// struct.
void PrintTo(const StoreFactory& factory, std::ostream* out)
{
    *out << factory.name;
}

// Gives each contract test a new store in a new folder, held by its interface so that a case can't
// lean on one implementation.
class StoreContractTest : public testing::TestWithParam<StoreFactory> {
protected:
    void SetUp() override { store_ = GetParam().make(folder_.path(), log_.log); }

    TempFolder folder_;
    CapturedLog log_;
    // Declared last and so destroyed first: the store is closed while its log and its folder still
    // exist.
    std::unique_ptr<KeyValueStore> store_;
};

// The default comes from the call and not from the store: the same missing key reads as 0 and then
// as 1, so the first read must not leave a value behind.
TEST_P(StoreContractTest, MissingKeysGiveTheDefault)
{
    EXPECT_EQ(store_->getInt("LevelsUnlocked"), 0);
    EXPECT_EQ(store_->getInt("LevelsUnlocked", 1), 1);
    EXPECT_EQ(store_->getInt("JetSki2", -7), -7);
}

TEST_P(StoreContractTest, WritesReplaceAndIgnoreTheDefault)
{
    store_->setInt("EarnedCoins", 250);
    store_->setInt("EarnedCoins", 500);
    EXPECT_EQ(store_->getInt("EarnedCoins", 99), 500);
    // A stored 0 is a value, not an absence. A store that took 0 for "missing" would answer with
    // the default, 1.
    store_->setInt("JetSki1", 0);
    EXPECT_EQ(store_->getInt("JetSki1", 1), 0);
}

TEST_P(StoreContractTest, KeepsExtremeValues)
{
    const std::vector<std::pair<std::string, std::int32_t>> values = {
        {"min", INT32_MIN}, {"max", INT32_MAX}, {"minusOne", -1}, {"zero", 0}, {"nearMin", INT32_MIN + 1}};
    for (const auto& [key, value] : values) {
        store_->setInt(key, value);
    }
    // Reading starts after the last write, so a value that spilled over into another key would
    // show. The default 12345 is none of the stored values, so a lost key can't pass for a kept
    // one.
    for (const auto& [key, value] : values) {
        EXPECT_EQ(store_->getInt(key, 12345), value) << key;
    }
}

TEST_P(StoreContractTest, KeysAreExactBytes)
{
    const auto& keys = oddKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The offset keeps the stored values at 100 and above, clear of the default -1 and of 0.
        // With the writes finished before the first read, two keys that a store mixes up would
        // both give the later number.
        store_->setInt(keys[i], static_cast<std::int32_t>(i) + 100);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store_->getInt(keys[i], -1), static_cast<std::int32_t>(i) + 100);
    }
    // An empty view need not point anywhere; it is still the empty key.
    store_->setInt(std::string_view{}, 42);
    // The empty key held 100 from the loop; 42 shows that the null view reached that same entry
    // and did not make one of its own.
    EXPECT_EQ(store_->getInt(""), 42);

    // Keys differ by case: a case-insensitive comparison would find the 1 under "rate" and "RATE".
    store_->setInt("Rate", 1);
    EXPECT_EQ(store_->getInt("rate", -1), -1);
    EXPECT_EQ(store_->getInt("RATE", -1), -1);
}

// The observer reads the store from inside its own call, so a store must finish the write before
// it notifies and must allow such a nested read.
TEST_P(StoreContractTest, ObserverHearsEveryWriteAfterItLanded)
{
    std::vector<std::pair<std::string, std::int32_t>> heard;
    store_->setWriteObserver([&](std::string_view key, std::int32_t value) {
        heard.emplace_back(std::string(key), value);
        // The default is picked to differ from the written value: for 1 it is 0, for 0 it would be
        // 1. A write not yet visible therefore can't match by luck.
        EXPECT_EQ(store_->getInt(key, value == 0 ? 1 : 0), value);
    });
    store_->setInt("Graphics", 1);
    // Writing the same value again still counts as a write and is reported a second time.
    store_->setInt("Graphics", 1);
    store_->setInt("LevelNo", -3);

    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"Graphics", 1}, {"Graphics", 1}, {"LevelNo", -3}};
    EXPECT_EQ(heard, expected);

    // A null observer ends the reports; the write that follows must work without one.
    store_->setWriteObserver(nullptr);
    store_->setInt("LevelNo", 4);
    EXPECT_EQ(heard.size(), expected.size());
}

// Byte values every store must keep exactly: no terminator games, no text conversion.
const std::vector<KeyValueStore::Bytes>& oddByteValues()
{
    static const std::vector<KeyValueStore::Bytes> values = [] {
        // Holds each possible byte value once, in order, so a conversion that alters or drops a
        // byte shows at its index.
        KeyValueStore::Bytes all(256);
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = static_cast<std::uint8_t>(i);
        }
        // Exactly the longest value allowed, which pins the limit as inclusive. The pattern starts
        // 0, 16, 32, 49 and repeats only after 2048 bytes, so a chunk that is dropped or moved by
        // another distance changes the result.
        KeyValueStore::Bytes large(KeyValueStore::kMaxBytes);
        for (std::size_t i = 0; i < large.size(); ++i) {
            large[i] = static_cast<std::uint8_t>((i * 131) >> 3);
        }
        return std::vector<KeyValueStore::Bytes>{{0}, {0, 0, 0}, {0xff, 0x00, 0x7f}, all, large};
    }();
    return values;
}

TEST_P(StoreContractTest, ByteValuesRoundTripExactly)
{
    // A missing byte value reads as empty. There is no default argument here, so a reader can't
    // tell it from a stored empty value.
    EXPECT_TRUE(store_->getBytes("Ghost1").empty());
    const auto& values = oddByteValues();
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_TRUE(store_->setBytes("Ghost" + std::to_string(i), values[i]));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store_->getBytes("Ghost" + std::to_string(i)), values[i]);
    }

    // "Ghost3" holds the 256-byte value at this point. The one byte must replace it whole, with no
    // tail left, and an empty value must then clear even that.
    const KeyValueStore::Bytes shorter = {9};
    store_->setBytes("Ghost3", shorter);
    EXPECT_EQ(store_->getBytes("Ghost3"), shorter);
    store_->setBytes("Ghost3", {});
    EXPECT_TRUE(store_->getBytes("Ghost3").empty());

    for (const auto& key : oddKeys()) {
        store_->setBytes(key, shorter);
        EXPECT_EQ(store_->getBytes(key), shorter);
    }
}

// Integers and bytes are separate spaces: neither write may replace the other under a shared key.
TEST_P(StoreContractTest, ByteValuesAndIntegersUnderOneKeyStayApart)
{
    const KeyValueStore::Bytes bytes = {1, 2, 3};
    store_->setInt("BestTime1", 4200);
    store_->setBytes("BestTime1", bytes);
    EXPECT_EQ(store_->getInt("BestTime1"), 4200);
    EXPECT_EQ(store_->getBytes("BestTime1"), bytes);
    EXPECT_TRUE(store_->getBytes("EarnedCoins").empty());
}

TEST_P(StoreContractTest, OversizedByteValueIsRefusedAndTheOldOneKept)
{
    std::vector<std::string> heard;
    store_->setBytesWriteObserver([&](std::string_view key, std::span<const std::uint8_t>) { heard.emplace_back(key); });
    const KeyValueStore::Bytes kept = {7, 7};
    ASSERT_TRUE(store_->setBytes("Ghost1", kept));
    // One byte over the limit, while oddByteValues stores a value of exactly kMaxBytes. Together
    // they fix where refusal begins.
    const KeyValueStore::Bytes tooLong(KeyValueStore::kMaxBytes + 1, 0x42);
    EXPECT_FALSE(store_->setBytes("Ghost1", tooLong));
    EXPECT_EQ(store_->getBytes("Ghost1"), kept);
    // One entry, from the accepted write: a refused value must not reach the observer, since
    // nothing was stored.
    EXPECT_EQ(heard, std::vector<std::string>{"Ghost1"});
}

TEST_P(StoreContractTest, BytesObserverHearsEachWriteAfterItLanded)
{
    std::vector<std::pair<std::string, KeyValueStore::Bytes>> heard;
    store_->setBytesWriteObserver([&](std::string_view key, std::span<const std::uint8_t> value) {
        // The span is only a view of the bytes, so the test copies them to have something to
        // compare after the call has ended.
        heard.emplace_back(std::string(key), KeyValueStore::Bytes(value.begin(), value.end()));
        EXPECT_EQ(store_->getBytes(key), heard.back().second);
    });
    bool intHeard = false;
    // Set beside the bytes observer to show that the two are independent: a byte write must not
    // reach the integer observer.
    store_->setWriteObserver([&](std::string_view, std::int32_t) { intHeard = true; });
    store_->setBytes("Ghost2", KeyValueStore::Bytes{5, 6});
    store_->setBytes("Ghost2", KeyValueStore::Bytes{5, 6});
    EXPECT_FALSE(intHeard);
    using Heard = std::vector<std::pair<std::string, KeyValueStore::Bytes>>;
    EXPECT_EQ(heard, (Heard{{"Ghost2", {5, 6}}, {"Ghost2", {5, 6}}}));

    store_->setBytesWriteObserver(nullptr);
    store_->setBytes("Ghost2", KeyValueStore::Bytes{1});
    EXPECT_EQ(heard.size(), 2U);
}

// Runs the contract tests once per factory. A new kind of store is put under the same contract by
// adding an entry here.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContractTest,
                         testing::Values(StoreFactory{"Memory",
                                                      [](const fs::path&, Log&) -> std::unique_ptr<KeyValueStore> {
                                                          // The memory store needs neither the folder nor the
                                                          // log, so both parameters stay unnamed.
                                                          return std::make_unique<MemoryStore>();
                                                      }},
                                         StoreFactory{
                                             "Sqlite",
                                             [](const fs::path& folder, Log& log) -> std::unique_ptr<KeyValueStore> {
                                                 return SqliteStore::open(folder / "progress.db", log);
                                             }}),
                         [](const testing::TestParamInfo<StoreFactory>& p) { return std::string(p.param.name); });

// ---- The file-backed store ------------------------------------------------------------

class SqliteStoreTest : public testing::Test {
protected:
    // Opens the same path on each call, so calling it again after the earlier store is gone is a
    // reopen. As a temporary, as in open()->setInt(...), the store closes at the end of the
    // statement.
    std::unique_ptr<SqliteStore> open() { return SqliteStore::open(file(), log_.log); }
    [[nodiscard]] fs::path file() const { return folder_.path() / "progress.db"; }

    // Declared before the log and, like it, outlives the stores, which are locals of the tests.
    TempFolder folder_;
    CapturedLog log_;
};

TEST_F(SqliteStoreTest, ValuesSurviveReopening)
{
    {
        auto store = open();
        ASSERT_TRUE(store->isPersistent());
        store->setInt("LevelsUnlocked", 3);
        store->setInt("LevelsUnlocked", 4);
        store->setInt("min", INT32_MIN);
        store->setInt("max", INT32_MAX);
        const auto& keys = oddKeys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            store->setInt(keys[i], static_cast<std::int32_t>(i));
        }
    }
    {
        auto store = open();
        // Replaces the 0 that the empty key got from the loop, in a session of its own. That is
        // why the last loop starts at index 1.
        store->setInt(std::string_view{}, -5);
    }
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("", 1), -5);
    EXPECT_EQ(reopened->getInt("LevelsUnlocked", 1), 4);
    EXPECT_EQ(reopened->getInt("min"), INT32_MIN);
    EXPECT_EQ(reopened->getInt("max"), INT32_MAX);
    EXPECT_EQ(reopened->getInt("never written", 77), 77);
    const auto& keys = oddKeys();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reopened->getInt(keys[i], -1), static_cast<std::int32_t>(i));
    }
    // Three ordinary opens must log nothing, so a line in the log does mean trouble in the other
    // tests.
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SqliteStoreTest, EachWriteIsOnDiskBeforeSetIntReturns)
{
    auto store = open();
    store->setInt("EarnedCoins", 1250);
    // A second connection sees it while the store is still open: nothing waits for a flush.
    sqlite3* db = nullptr;
    // A separate connection sees committed data only, so finding the row proves that setInt had
    // committed before it returned.
    ASSERT_EQ(sqlite3_open_v2(file().string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = 'EarnedCoins'", -1, &query, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 1250);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

TEST_F(SqliteStoreTest, CreatesMissingDataFolders)
{
    // Neither "a" nor "b" exists yet, so open has to make more than one level.
    const fs::path nested = folder_.path() / "a" / "b" / "progress.db";
    {
        auto store = SqliteStore::open(nested, log_.log);
        EXPECT_TRUE(store->isPersistent());
        store->setInt("k", 5);
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(SqliteStore::open(nested, log_.log)->getInt("k"), 5);
}

// Files that cannot serve as the store: each is kept aside byte for byte, logged once,
// and replaced by a working fresh store.
TEST_F(SqliteStoreTest, DamagedFilesAreKeptAsideAndReplaced)
{
    struct DamageCase {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<DamageCase> cases = {
        {"garbage bytes",
         [](const fs::path& f) {
             std::string bytes;
             for (int i = 0; i < 5000; ++i) {
                 bytes.push_back(static_cast<char>((i * 37 + 11) % 251));
             }
             writeBytes(f, bytes);
         }},
        {"header then garbage",
         [](const fs::path& f) { writeBytes(f, std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a')); }},
        {"pages overwritten",
         [this](const fs::path& f) {
             {
                 // The store is closed before its bytes are read, so the file is complete. The 400
                 // long keys make it larger than three blocks of 4096 bytes, which the check below
                 // confirms.
                 auto store = SqliteStore::open(f, log_.log);
                 for (int i = 0; i < 400; ++i) {
                     store->setInt("a fairly long key to fill several pages " + std::to_string(i), i);
                 }
             }
             std::string bytes = readBytes(f);
             ASSERT_GT(bytes.size(), 3U * 4096U);
             // Bytes 4096 to 12287 are overwritten and the first 4096 stay intact. The file still
             // starts with a valid SQLite header, so the damage lies deeper than a look at the
             // header reaches.
             for (std::size_t i = 4096; i < 3U * 4096U; ++i) {
                 bytes[i] = static_cast<char>(0xA5);
             }
             writeBytes(f, bytes);
         }},
        // Readable row by row; only the integrity check sees that the index disagrees.
        {"index out of step with its table",
         [](const fs::path& f) {
             // The index is built on value and then its stored definition is changed to key. Its
             // entries stay as they were and no longer match what the schema says.
             runSql(f,
                    "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                    "CREATE INDEX byValue ON progress (value);"
                    "INSERT INTO progress VALUES ('a', 1), ('b', 2);"
                    "PRAGMA writable_schema = ON;"
                    "UPDATE sqlite_schema SET sql = 'CREATE INDEX byValue ON progress (key)' WHERE name = 'byValue'");
         }},
        {"foreign progress table", [](const fs::path& f) { runSql(f, "CREATE TABLE progress (a TEXT, b TEXT)"); }},
        {"key not unique",
         [](const fs::path& f) {
             // The column names fit, but nothing stops two rows with the same key, so the table
             // can't keep one value per key.
             runSql(f, "CREATE TABLE progress (key TEXT, value INTEGER); INSERT INTO progress VALUES ('x', 1)");
         }},
    };

    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path f = folder.path() / "progress.db";
        c.damage(f);
        // Taken after the damage and before the open, to compare with the copy kept aside. The log
        // is cleared at the same point because one of the cases opens a store itself while
        // preparing its file.
        const std::string before = readBytes(f);
        log_.lines.clear();

        {
            auto store = SqliteStore::open(f, log_.log);
            EXPECT_TRUE(store->isPersistent());
            store->setInt("LevelNo", 9);
            EXPECT_EQ(store->getInt("LevelNo"), 9);
        }
        // The second open must find a sound file. If it set that aside too, the counts of one copy
        // and one log line below would fail.
        EXPECT_EQ(SqliteStore::open(f, log_.log)->getInt("LevelNo"), 9);

        const auto aside = asideFiles(folder.path());
        ASSERT_EQ(aside.size(), 1U);
        EXPECT_EQ(readBytes(aside[0]), before);
        ASSERT_EQ(log_.lines.size(), 1U);
        EXPECT_NE(log_.lines[0].find("damaged"), std::string::npos) << log_.lines[0];
        // The message has to name the copy, so that a player's old file can be found.
        EXPECT_NE(log_.lines[0].find(aside[0].string()), std::string::npos) << log_.lines[0];
    }
}

// SQLite's side files belong to the database they sit beside: they go aside with it, or
// a fresh store could pick up a stale journal.
TEST_F(SqliteStoreTest, SideFilesMoveAsideWithTheDamagedFile)
{
    writeBytes(file(), std::string(2048, '\x01'));
    writeBytes(fs::path(file().string() + "-wal"), "old log bytes");
    open()->setInt("k", 1);

    const auto aside = asideFiles(folder_.path());
    ASSERT_EQ(aside.size(), 1U);
    // The side file keeps its suffix behind the new name, so it still sits beside the database it
    // belongs to.
    EXPECT_EQ(readBytes(aside[0].string() + "-wal"), "old log bytes");
    EXPECT_FALSE(fs::exists(file().string() + "-wal"));
    EXPECT_EQ(open()->getInt("k"), 1);
}

TEST_F(SqliteStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy)
{
    writeBytes(file(), "first broken file, long enough to be read as a header........................................");
    // Moves the first broken file aside; the temporary store then closes, and the next write
    // replaces its fresh file with a second broken one.
    open();
    writeBytes(file(),
               "second broken file, also long enough to be read as a header...................................");
    open();
    const auto aside = asideFiles(folder_.path());
    ASSERT_EQ(aside.size(), 2U);
    // Two copies with different contents show that the second move chose a free name.
    EXPECT_NE(readBytes(aside[0]), readBytes(aside[1]));
}

TEST_F(SqliteStoreTest, HarmlessFilesAreKept)
{
    struct KeptCase {
        const char* name;
        std::function<void(const fs::path&)> prepare;
    };
    // SQLite reads a file of zero length as an empty database, and a database with other tables is
    // valid too. Neither is damage, so the store must add its own table in place.
    const std::vector<KeptCase> cases = {
        {"empty file", [](const fs::path& f) { writeBytes(f, ""); }},
        {"other tables only",
         [](const fs::path& f) { runSql(f, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('hi')"); }},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path f = folder.path() / "progress.db";
        c.prepare(f);
        log_.lines.clear();
        {
            auto store = SqliteStore::open(f, log_.log);
            EXPECT_TRUE(store->isPersistent());
            store->setInt("Rate", 1);
        }
        EXPECT_EQ(SqliteStore::open(f, log_.log)->getInt("Rate"), 1);
        EXPECT_TRUE(asideFiles(folder.path()).empty());
        EXPECT_TRUE(log_.lines.empty());
    }
}

TEST_F(SqliteStoreTest, HandEditedValuesThatAreNotIntegersReadAsDefaults)
{
    // 'abc' stays text and 2.5 stays real, as neither converts to an integer without loss.
    // 1099511627776 is 2 to the power 40, and -2147483649 is one below INT32_MIN, so both are
    // integers that don't fit in 32 bits.
    runSql(file(), "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                   "INSERT INTO progress VALUES ('Text', 'abc'), ('Big', 1099511627776), ('Real', 2.5),"
                   " ('Small', -2147483649), ('Good', 7), ('Numeric text', '12')");
    auto store = open();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getInt("Good"), 7);
    EXPECT_EQ(store->getInt("Numeric text"), 12); // the column's integer affinity converted it
    for (const char* key : {"Text", "Big", "Real", "Small"}) {
        EXPECT_EQ(store->getInt(key, -1), -1) << key;
    }
    // One line for each of the four unusable values; the good one and the converted one add none.
    EXPECT_EQ(log_.lines.size(), 4U);
    EXPECT_TRUE(asideFiles(folder_.path()).empty());

    // A bad row doesn't block its key: a normal write replaces it, and the reopen shows that the
    // new value reached the file.
    store->setInt("Text", 3);
    store.reset();
    EXPECT_EQ(open()->getInt("Text"), 3);
}

TEST_F(SqliteStoreTest, FallsBackToMemoryWhenNoFolderCanBeMade)
{
    // A regular file stands where a folder is needed, so creating the path fails whatever rights
    // the test runs with.
    writeBytes(folder_.path() / "blocker", "a file where the data folder should be");
    auto store = SqliteStore::open(folder_.path() / "blocker" / "data" / "progress.db", log_.log);
    EXPECT_FALSE(store->isPersistent());
    store->setInt("EarnedCoins", 40);
    EXPECT_EQ(store->getInt("EarnedCoins"), 40);
    ASSERT_EQ(log_.lines.size(), 1U);
    EXPECT_NE(log_.lines[0].find("in memory"), std::string::npos) << log_.lines[0];
}

// Another holder of the file's lock is not damage: the file must be left where it is.
TEST_F(SqliteStoreTest, LockedFileIsLeftAloneAndTheRunGoesOnInMemory)
{
    open()->setInt("LevelsUnlocked", 6);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    auto store = open();
    EXPECT_FALSE(store->isPersistent());
    store->setInt("LevelsUnlocked", 7);
    EXPECT_EQ(store->getInt("LevelsUnlocked"), 7);
    EXPECT_EQ(log_.lines.size(), 1U);
    EXPECT_TRUE(asideFiles(folder_.path()).empty());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.reset();
    // The lock was gone before the store closed, so a late flush could have succeeded. Reading 6
    // shows that the 7 stayed in memory.
    EXPECT_EQ(open()->getInt("LevelsUnlocked"), 6);
}

TEST_F(SqliteStoreTest, FailedWriteIsLoggedAndStillReadThisRun)
{
    auto store = open();
    ASSERT_TRUE(store->isPersistent());
    std::vector<std::string> heard;
    store->setWriteObserver([&](std::string_view key, std::int32_t) { heard.emplace_back(key); });

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The store was opened before the lock was taken, so it is the write that fails here and not
    // the open.
    store->setInt("SelectedBoat", 3);
    EXPECT_EQ(store->getInt("SelectedBoat", 1), 3);
    ASSERT_EQ(log_.lines.size(), 1U);
    EXPECT_NE(log_.lines[0].find("Could not save \"SelectedBoat\" = 3"), std::string::npos) << log_.lines[0];

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->setInt("LevelNo", 2);
    // The observer hears the failed write as well, because the value does count for the rest of
    // this run.
    EXPECT_EQ(heard, (std::vector<std::string>{"SelectedBoat", "LevelNo"}));
    store.reset();

    auto reopened = open();
    // The failed value is gone after the reopen: the later successful write of "LevelNo" did not
    // carry it into the file.
    EXPECT_EQ(reopened->getInt("SelectedBoat", 1), 1);
    EXPECT_EQ(reopened->getInt("LevelNo", 1), 2);
}

TEST_F(SqliteStoreTest, ByteValuesSurviveReopeningAndAreOnDiskAtOnce)
{
    const auto& values = oddByteValues();
    {
        auto store = open();
        for (std::size_t i = 0; i < values.size(); ++i) {
            // A short value goes in first, so the real one has to replace an existing row.
            store->setBytes("Ghost" + std::to_string(i), KeyValueStore::Bytes{1, 2});
            store->setBytes("Ghost" + std::to_string(i), values[i]);
        }
        store->setBytes(std::string_view{}, KeyValueStore::Bytes{});
        store->setInt("Ghost0", 3);

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file().string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* query = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT length(value) FROM progress_bytes WHERE key = 'Ghost3'", -1, &query,
                                     nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
        // "Ghost3" is the entry at index 3, the one with 256 bytes. Its full length is visible to
        // a second connection while the store is still open.
        EXPECT_EQ(sqlite3_column_int(query, 0), 256);
        sqlite3_finalize(query);
        sqlite3_close(db);
    }
    auto reopened = open();
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reopened->getBytes("Ghost" + std::to_string(i)), values[i]);
    }
    EXPECT_EQ(reopened->getInt("Ghost0"), 3);
    EXPECT_TRUE(reopened->getBytes("").empty());
    EXPECT_TRUE(log_.lines.empty());
}

// A file from before byte values existed opens as it is and gains them.
TEST_F(SqliteStoreTest, FileWithoutTheBytesTableKeepsItsIntegers)
{
    runSql(file(), "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                   "INSERT INTO progress VALUES ('LevelsUnlocked', 5)");
    {
        auto store = open();
        EXPECT_EQ(store->getInt("LevelsUnlocked"), 5);
        store->setBytes("Ghost1", KeyValueStore::Bytes{4});
    }
    // The bytes survive a reopen, so the table was added to the existing file, which was neither
    // moved aside nor logged.
    EXPECT_EQ(open()->getBytes("Ghost1"), KeyValueStore::Bytes{4});
    EXPECT_TRUE(asideFiles(folder_.path()).empty());
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SqliteStoreTest, HandEditedByteValuesThatAreNotBytesAreIgnored)
{
    const std::string tooLong = std::to_string(KeyValueStore::kMaxBytes + 1);
    // A BLOB column converts nothing, so 'abc' stays text and 12 stays an integer. 'Huge' has the
    // right type but is one byte over the limit. The file also lacks the integer table, which is
    // no damage.
    const std::string sql = "CREATE TABLE progress_bytes (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);"
                            "INSERT INTO progress_bytes VALUES ('Text', 'abc'), ('Number', 12), ('Good', x'00ff'),"
                            " ('Huge', zeroblob(" + tooLong + "))";
    runSql(file(), sql.c_str());
    auto store = open();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getBytes("Good"), (KeyValueStore::Bytes{0x00, 0xff}));
    for (const char* key : {"Text", "Number", "Huge"}) {
        EXPECT_TRUE(store->getBytes(key).empty()) << key;
    }
    EXPECT_EQ(log_.lines.size(), 3U);
    EXPECT_TRUE(asideFiles(folder_.path()).empty());
}

TEST_F(SqliteStoreTest, ForeignBytesTableIsDamage)
{
    runSql(file(), "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                   "INSERT INTO progress VALUES ('EarnedCoins', 10);"
                   "CREATE TABLE progress_bytes (a TEXT, b TEXT)");
    {
        auto store = open();
        EXPECT_TRUE(store->isPersistent());
        store->setBytes("Ghost1", KeyValueStore::Bytes{1});
    }
    // The sound integer table does not save the file: one unusable table sends the whole file
    // aside.
    EXPECT_EQ(asideFiles(folder_.path()).size(), 1U);
    ASSERT_EQ(log_.lines.size(), 1U);
    EXPECT_NE(log_.lines[0].find("damaged"), std::string::npos) << log_.lines[0];
    EXPECT_EQ(open()->getBytes("Ghost1"), KeyValueStore::Bytes{1});
}

TEST_F(SqliteStoreTest, FailedByteWriteIsLoggedAndStillReadThisRun)
{
    auto store = open();
    store->setBytes("Ghost1", KeyValueStore::Bytes{1});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setBytes("Ghost1", KeyValueStore::Bytes{2, 2});
    EXPECT_EQ(store->getBytes("Ghost1"), (KeyValueStore::Bytes{2, 2}));
    ASSERT_EQ(log_.lines.size(), 1U);
    EXPECT_NE(log_.lines[0].find("Could not save the 2 bytes of \"Ghost1\""), std::string::npos) << log_.lines[0];
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.reset();
    // The file still holds the value from before the lock: a failed write leaves the old row
    // untouched.
    EXPECT_EQ(open()->getBytes("Ghost1"), KeyValueStore::Bytes{1});
}

} // namespace
} // namespace wf
