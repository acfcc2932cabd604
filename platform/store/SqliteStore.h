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
/// memory; a write that cannot be saved is logged and still holds for this run.
///
/// A damaged file is never deleted: it is renamed to "<name>.damaged-<UTC time>" (with
/// any journal beside it), logged, and a fresh file takes its place. When no file can be
/// used at all, the store runs in memory only and says so in the log.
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
    /// the failure text when the write did not complete.
    [[nodiscard]] std::optional<std::string> runWrite(sqlite3_stmt* statement, int rc) const;

    std::filesystem::path file_;
    Log* log_;
    MemoryStore values_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* upsertBytes_ = nullptr;
};

} // namespace wf
