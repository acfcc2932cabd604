// A store file the player cannot open or write is not a damaged one: it stays where it is,
// untouched, and the run goes on in memory with one log line. Only a file that opens and
// fails its checks is moved aside, together with a hot journal found beside it.

#include "StoreFiles.h"

#include "platform/store/SqliteStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace wf {
namespace {

using ::testing::HasSubstr;

constexpr uid_t kNobody = 65534;

/// Runs `body` in a child process as a user without special rights (root ignores file
/// permissions) and returns the lines it produced, or a single "child failed" line.
std::vector<std::string> asPlayer(const std::function<std::vector<std::string>()>& body)
{
    int fds[2];
    if (pipe(fds) != 0) return {"child failed: no pipe"};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
        std::string out;
        for (const std::string& line : body()) out += line + '\n';
        const ssize_t written = write(fds[1], out.data(), out.size());
        _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 4);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"child failed: status " + std::to_string(status)};
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// What a run of the game would see: whether the store persists, the value of "LevelNo"
/// after the writes (default 1), and every log line.
struct Seen {
    bool persistent = false;
    int levelNo = 0;
    std::vector<std::string> log;
};

Seen openAsPlayer(const fs::path& file, const std::vector<int>& writes)
{
    const auto lines = asPlayer([&] {
        CapturedLog captured;
        auto store = SqliteStore::open(file, captured.log);
        for (int value : writes) store->setInt("LevelNo", value);
        std::vector<std::string> out = {store->isPersistent() ? "1" : "0", std::to_string(store->getInt("LevelNo", 1))};
        out.insert(out.end(), captured.lines.begin(), captured.lines.end());
        return out;
    });
    if (lines.size() < 2) return {false, -1, lines};
    return {lines[0] == "1", std::stoi(lines[1]), {lines.begin() + 2, lines.end()}};
}

void storeLevelNo(const fs::path& file, int value)
{
    CapturedLog captured;
    SqliteStore::open(file, captured.log)->setInt("LevelNo", value);
}

TEST(SqliteStoreAccess, AFileThatCannotBeOpenedOrWrittenIsLeftAsItIs)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& file)> prepare;
        std::vector<int> writes;
        int levelNo;         // what the run reads after its writes
        const char* logPart; // the one log line says this
    };
    const Case cases[] = {
        {"no read permission",
         [](const fs::path& folder, const fs::path& file) {
             storeLevelNo(file, 6);
             fs::permissions(folder, fs::perms::all);
             fs::permissions(file, fs::perms::none);
         },
         {}, 1, "Permission denied"},
        {"a folder in its place",
         [](const fs::path& folder, const fs::path& file) {
             fs::create_directories(file / "inside");
             fs::permissions(folder, fs::perms::all);
         },
         {}, 1, "left the file as it is"},
        {"a read-only file",
         [](const fs::path& folder, const fs::path& file) {
             storeLevelNo(file, 6);
             fs::permissions(folder, fs::perms::all);
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         {7, 8}, 8, "read-only"},
        // The file could be written, but its journal cannot be made beside it.
        {"a read-only data folder",
         [](const fs::path& folder, const fs::path& file) {
             storeLevelNo(file, 6);
             fs::permissions(file, fs::perms::all);
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         },
         {7, 8, 9}, 9, "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.path() / "progress.db";
        c.prepare(folder.path(), file);
        const std::string before = fs::is_regular_file(file) ? readBytes(file) : std::string();

        const Seen seen = openAsPlayer(file, c.writes);
        EXPECT_FALSE(seen.persistent);
        EXPECT_EQ(seen.levelNo, c.levelNo) << "the run goes on with what it could read and write in memory";
        ASSERT_EQ(seen.log.size(), 1U) << ::testing::PrintToString(seen.log);
        EXPECT_THAT(seen.log[0], HasSubstr(c.logPart));
        EXPECT_THAT(seen.log[0], HasSubstr("in memory for this run"));

        fs::permissions(folder.path(), fs::perms::all);
        EXPECT_TRUE(asideFiles(folder.path()).empty()) << "nothing was moved aside";
        if (fs::is_directory(file)) {
            EXPECT_TRUE(fs::is_directory(file / "inside"));
        } else {
            fs::permissions(file, fs::perms::owner_all);
            EXPECT_TRUE(readBytes(file) == before) << "the file is untouched";
        }
    }
}

// A kill in the middle of a write leaves a hot journal. When the file is still damaged
// after SQLite rolled the journal back, both go aside as they were found, so nothing that
// could help a recovery is lost.
TEST(SqliteStoreAccess, AHotJournalGoesAsideWithTheDamagedFileAsFound)
{
    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    const fs::path journal = file.string() + "-journal";
    {
        CapturedLog captured;
        auto store = SqliteStore::open(file, captured.log);
        for (int i = 0; i < 300; ++i) store->setInt("key number " + std::to_string(i), i);
    }
    // A writer that dies inside its transaction.
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.string().c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode = DELETE; BEGIN; UPDATE progress SET value = -1 WHERE key = 'key number 0';", nullptr,
                     nullptr, nullptr);
        sqlite3_db_cacheflush(db);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(fs::exists(journal)) << "the dead writer left its journal";

    // Damage a page the journal does not restore: past the ones the update touched.
    std::string bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 4096U * 4U);
    for (std::size_t i = bytes.size() - 4096; i < bytes.size(); ++i) bytes[i] = '\xA5';
    writeBytes(file, bytes);
    const std::string journalBytes = readBytes(journal);

    CapturedLog captured;
    auto store = SqliteStore::open(file, captured.log);
    EXPECT_TRUE(store->isPersistent());
    const auto aside = asideFiles(folder.path());
    ASSERT_EQ(aside.size(), 1U) << ::testing::PrintToString(captured.lines);
    // Compared, not printed: a mismatch would dump pages of bytes.
    EXPECT_TRUE(readBytes(aside[0]) == bytes) << "the file aside is the damaged file as found";
    EXPECT_TRUE(readBytes(aside[0].string() + "-journal") == journalBytes) << "its journal is beside it";
    EXPECT_FALSE(fs::exists(journal));
}

} // namespace
} // namespace wf
