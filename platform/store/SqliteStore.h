#pragma once

#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace wf {

class Log;

/// The progress store on disk: one SQLite file, one row per key (integers and byte values
/// in a table each).
///
/// Every write is committed (and synced) before setInt or setBytes returns, so a crash loses nothing
/// already written. All values are loaded when the store opens and reads are served from
/// memory; a write that cannot be saved is logged and still holds for this run. A run of
/// failed writes is logged once; a read-only file or folder once, and the store then stays
/// in memory.
///
/// Only a file that opens and fails its integrity check or holds a progress table of
/// another layout counts as damaged. It is never deleted: it is renamed to
/// "<name>.damaged-<UTC time>" (with any journal beside it, as found before opening),
/// logged, and a fresh file takes its place. A file that cannot be opened (permission, a
/// lock, a folder in its place) is left untouched and the store runs in memory only for
/// this run, with one log line that says why.
class SqliteStore final : public KeyValueStore {
public:
    /// Opens or creates the store at file, creating its folder if missing. Never returns
    /// null and never throws; see the class comment for what happens to a bad file.
    /// The log must outlive the store.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& file, Log& log);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// False when writes only last for this run (no usable file, or a read-only one).
    [[nodiscard]] bool isPersistent() const { return upsert_ != nullptr; }
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

protected:
    [[nodiscard]] std::int32_t doGetInt(std::string_view key, std::int32_t defaultValue) const override;
    void doSetInt(std::string_view key, std::int32_t value) override;
    [[nodiscard]] Bytes doGetBytes(std::string_view key) const override;
    void doSetBytes(std::string_view key, std::span<const std::uint8_t> value) override;

private:
    enum class Outcome { Ready, Damaged, Unavailable };
    /// The file and its rollback journal as found, when a journal sits beside the file.
    struct JournalSnapshot {
        bool taken = false;
        std::string file;
        std::string journal;

        static JournalSnapshot take(const std::filesystem::path& file);
        /// Writes both back as they were found, at aside and beside it.
        void restoreAt(const std::filesystem::path& aside) const;
    };
    struct Attempt {
        Outcome outcome;
        std::string reason;
    };

    SqliteStore(std::filesystem::path file, Log& log);

    Attempt attach();
    Attempt prepareAndLoad();
    /// Closes the file and classifies the failure: damage if SQLite says so, else otherwise.
    Attempt fail(int code, Outcome otherwise, std::string_view context = {});
    void detach();
    [[nodiscard]] std::string describeFailure(int code) const;
    /// Steps a bound write (unless binding failed with rc) and readies it for the next;
    /// true when it completed, else the failure is logged as the class comment says, with
    /// `what` naming the value (called only then, so a good write formats nothing).
    template <class What>
    bool runWrite(sqlite3_stmt* statement, int rc, What what)
    {
        if (stepWrite(statement, rc)) return true;
        noteFailedWrite(what());
        return false;
    }
    bool stepWrite(sqlite3_stmt* statement, int rc);
    void noteFailedWrite(std::string_view what);

    std::filesystem::path file_;
    Log* log_;
    MemoryStore values_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* upsertBytes_ = nullptr;
    bool failing_ = false;
    std::string lastFailure_;
    int lastFailureCode_ = 0;
};

} // namespace wf
