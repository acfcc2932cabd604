// The kill test: a child process writes progress in a fixed order and reports each write
// once setInt has returned; the parent kills it at a random moment, then checks that the
// file passes SQLite's integrity check and holds every acknowledged write. The next child
// carries on from the same file, so each round also opens what a kill left behind.
//
// WF_KILL_ROUNDS and WF_KILL_SEED change the number of kills and the seed (scripts/kill.sh
// runs a long one); the summary line gives kills, integrity failures and lost writes.

#include "StoreFiles.h"

#include "platform/store/SqliteStore.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace wf {
namespace {

constexpr int kKeys = 12;
constexpr std::int32_t kWritesPerChild = 1 << 20;

std::string keyOf(std::int32_t write) { return "Key" + std::to_string(write % kKeys); }

int envOr(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

/// Writes `first`, `first` + 1, ... (value = write number) and reports each number on `ack`
/// once it is stored. Never returns.
[[noreturn]] void writeUntilKilled(const fs::path& file, std::int32_t first, int ack)
{
    CapturedLog captured;
    auto store = SqliteStore::open(file, captured.log);
    if (!store->isPersistent()) _exit(3);
    for (std::int32_t n = first; n < first + kWritesPerChild; ++n) {
        store->setInt(keyOf(n), n);
        if (write(ack, &n, sizeof n) != sizeof n) _exit(4);
    }
    _exit(0);
}

/// The stored values, read through a connection of the test's own; nothing when the file
/// fails the integrity check.
std::optional<std::map<std::string, std::int64_t>> readChecked(const fs::path& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<std::map<std::string, std::int64_t>> values;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok") {
        values.emplace();
    }
    sqlite3_finalize(check);
    sqlite3_stmt* rows = nullptr;
    if (values && sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &rows, nullptr) == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            (*values)[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] = sqlite3_column_int64(rows, 1);
        }
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return values;
}

TEST(StoreKill, EveryAcknowledgedWriteSurvivesAKillAndTheFileStaysWhole)
{
    const int rounds = envOr("WF_KILL_ROUNDS", 500);
    const auto seed = static_cast<std::uint32_t>(envOr("WF_KILL_SEED", 15));
    std::mt19937 random(seed);
    // Up to 40 ms: long enough to land in the middle of opening, of a commit or between two.
    std::uniform_int_distribution<int> killAfterMicros(0, 40000);

    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    std::int32_t next = 0; // the next write number a child starts with
    std::map<std::string, std::int32_t> acknowledged;
    int kills = 0;
    int integrityFailures = 0;
    int lostWrites = 0;

    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(file, next, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with status " << status;
        ++kills;

        // Every number in the pipe was stored before it was written there.
        std::int32_t n = 0;
        while (read(fds[0], &n, sizeof n) == sizeof n) {
            acknowledged[keyOf(n)] = n;
            next = n + 1;
        }
        close(fds[0]);

        const auto stored = readChecked(file);
        if (!stored) {
            ++integrityFailures;
            continue;
        }
        for (const auto& [key, value] : acknowledged) {
            const auto found = stored->find(key);
            // The write in flight at the kill may have landed without its report: it is
            // the next number, and only it may stand in for the acknowledged one.
            const bool kept = found != stored->end() &&
                              (found->second == value || (found->second == next && keyOf(next) == key));
            if (!kept) ++lostWrites;
        }
        if (const auto inFlight = stored->find(keyOf(next));
            inFlight != stored->end() && inFlight->second == next) {
            acknowledged[keyOf(next)] = next;
            ++next;
        }
    }

    // Opened the way the game opens it, the last file is neither damaged nor moved aside.
    CapturedLog captured;
    auto store = SqliteStore::open(file, captured.log);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(captured.lines.empty()) << captured.lines.front();
    EXPECT_TRUE(asideFiles(folder.path()).empty());
    for (const auto& [key, value] : acknowledged) EXPECT_EQ(store->getInt(key, -1), value) << key;

    std::cout << "kill test: " << kills << " kills, " << next << " writes, " << integrityFailures
              << " integrity failures, " << lostWrites << " lost writes (seed " << seed << ")\n";
    EXPECT_EQ(integrityFailures, 0);
    EXPECT_EQ(lostWrites, 0);
    EXPECT_GT(next, rounds / 4) << "the children must get writes done before their kills";
}

} // namespace
} // namespace wf
