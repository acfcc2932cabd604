#include "platform/store/SqliteStore.h"

#include "platform/core/Log.h"

#include <fmt/chrono.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

namespace wf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
constexpr const char* kSelectAll = "SELECT key, value FROM progress";
constexpr const char* kUpsert =
    "INSERT INTO progress (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
// Byte values get a table of their own so the integer table keeps its layout.
constexpr const char* kCreateBytesTable =
    "CREATE TABLE IF NOT EXISTS progress_bytes (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)";
constexpr const char* kSelectAllBytes = "SELECT key, value FROM progress_bytes";
constexpr const char* kUpsertBytes =
    "INSERT INTO progress_bytes (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
// Long enough to ride out a brief lock, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 200;
// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-journal", "-wal", "-shm"};
constexpr const char* kMemoryOnly = "progress is kept in memory for this run only";
constexpr const char* kJournalSuffix = "-journal";
// A journal beyond this is not ours to copy; the file and journal are then kept as they are.
constexpr std::uintmax_t kMaxSnapshotBytes = 16U << 20U;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

int prepare(sqlite3* db, const char* sql, Statement& out)
{
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc;
}

std::optional<std::string> columnKey(sqlite3_stmt* row)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
}

int bindKey(sqlite3_stmt* statement, std::string_view key)
{
    // An empty view may carry a null pointer, which SQLite would store as NULL.
    const char* text = key.empty() ? "" : key.data();
    return sqlite3_bind_text64(statement, 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string utcStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(now));
}

fs::path appendToName(const fs::path& file, std::string_view suffix)
{
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

bool readWhole(const fs::path& file, std::string& out)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxSnapshotBytes) return false;
    std::ifstream in(file, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

bool writeWhole(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

/// Renames file (and its companions) to a free "<name>.damaged-<stamp>" name.
bool moveAside(const fs::path& file, fs::path& aside, std::error_code& ec)
{
    const fs::path base = appendToName(file, ".damaged-" + utcStamp());
    aside = base;
    for (int n = 2; fs::exists(aside, ec) || fs::is_symlink(aside, ec); ++n) {
        aside = appendToName(base, fmt::format("-{}", n));
    }
    fs::rename(file, aside, ec);
    if (ec) {
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = appendToName(file, suffix);
        std::error_code ignored;
        if (fs::exists(companion, ignored)) {
            fs::rename(companion, appendToName(aside, suffix), ignored);
        }
    }
    return true;
}

} // namespace

SqliteStore::SqliteStore(fs::path file, Log& log) : file_(std::move(file)), log_(&log) {}

SqliteStore::~SqliteStore()
{
    detach();
}

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& file, Log& log)
{
    std::unique_ptr<SqliteStore> store(new SqliteStore(file, log));
    const std::string name = file.string();

    const fs::path folder = file.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            log.writef("Could not create the data folder {} ({}); {}", folder.string(), ec.message(), kMemoryOnly);
            return store;
        }
    }

    // Opening rolls a hot journal back into the file and deletes it; a file that is still
    // damaged afterwards is kept aside as it was found, journal and all.
    const JournalSnapshot found = JournalSnapshot::take(file);
    const Attempt first = store->attach();
    if (first.outcome == Outcome::Ready) {
        return store;
    }
    if (first.outcome == Outcome::Unavailable) {
        log.writef("Could not open the progress store {} ({}); left the file as it is and {}", name, first.reason,
                   kMemoryOnly);
        return store;
    }

    fs::path aside;
    std::error_code ec;
    if (!moveAside(file, aside, ec)) {
        log.writef("The progress store {} is damaged ({}) and could not be moved aside ({}); {}", name, first.reason,
                   ec.message(), kMemoryOnly);
        return store;
    }
    found.restoreAt(aside);
    log.writef("The progress store {} was damaged ({}); kept it as {} and started a fresh store", name, first.reason,
               aside.string());

    const Attempt fresh = store->attach();
    if (fresh.outcome != Outcome::Ready) {
        log.writef("Could not create a fresh progress store {} ({}); {}", name, fresh.reason, kMemoryOnly);
    }
    return store;
}

SqliteStore::JournalSnapshot SqliteStore::JournalSnapshot::take(const fs::path& file)
{
    JournalSnapshot snapshot;
    std::error_code ec;
    const fs::path journal = appendToName(file, kJournalSuffix);
    if (!fs::is_regular_file(journal, ec) || !fs::is_regular_file(file, ec)) return snapshot;
    snapshot.taken = readWhole(file, snapshot.file) && readWhole(journal, snapshot.journal);
    return snapshot;
}

void SqliteStore::JournalSnapshot::restoreAt(const fs::path& aside) const
{
    if (!taken) return;
    writeWhole(aside, file);
    writeWhole(appendToName(aside, kJournalSuffix), journal);
}

SqliteStore::Attempt SqliteStore::attach()
{
    const std::u8string path = file_.u8string();
    const int opened = sqlite3_open_v2(reinterpret_cast<const char*>(path.c_str()), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // Permission, a lock or a folder in the way: nothing says the bytes are bad, so
        // the file stays where it is.
        return fail(opened, Outcome::Unavailable);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // SQLite would otherwise delete a write-ahead log it finds beside the file when this
    // connection closes, before we could keep it aside with a damaged file.
    int keepLog = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);

    Statement check;
    int rc = prepare(db_, "PRAGMA integrity_check(1)", check);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check.get());
    }
    if (rc == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict == nullptr || std::string_view(verdict) != "ok") {
            const std::string reason = fmt::format("failed the integrity check: {}", verdict ? verdict : "no verdict");
            check.reset();
            detach();
            return {Outcome::Damaged, reason};
        }
    } else if (rc != SQLITE_DONE) {
        // Locked or out of resources is not damage: leave the file alone.
        return fail(rc, Outcome::Unavailable);
    }
    check.reset();

    // Synchronous commits are what make "written means kept" hold across a crash or power cut.
    rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        return fail(rc, Outcome::Unavailable);
    }
    return prepareAndLoad();
}

SqliteStore::Attempt SqliteStore::prepareAndLoad()
{
    Statement upsert;
    Statement select;
    Statement upsertBytes;
    Statement selectBytes;
    int rc = prepare(db_, kUpsert, upsert);
    if (rc == SQLITE_OK) {
        rc = prepare(db_, kSelectAll, select);
    }
    // Only once the integer table is known to be ours: a file about to be kept aside as
    // damaged must stay as it was found.
    bool haveBytes = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_, kCreateBytesTable, nullptr, nullptr, nullptr);
        // A read-only file from before byte values still serves its integers.
        haveBytes = rc == SQLITE_OK;
        if ((rc & 0xff) == SQLITE_READONLY) {
            rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK && haveBytes) {
        rc = prepare(db_, kUpsertBytes, upsertBytes);
    }
    if (rc == SQLITE_OK && haveBytes) {
        rc = prepare(db_, kSelectAllBytes, selectBytes);
    }
    if (rc != SQLITE_OK) {
        // A table of that name that is not ours: only a fresh file helps.
        const bool wrongLayout = (rc & 0xff) == SQLITE_ERROR;
        return fail(rc, wrongLayout ? Outcome::Damaged : Outcome::Unavailable,
                    wrongLayout ? "the progress table has an unexpected layout: " : "");
    }

    std::vector<std::pair<std::string, std::int32_t>> loaded;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::optional<std::string> found = columnKey(select.get());
        if (!found) {
            continue;
        }
        std::string key = std::move(*found);
        const sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
        if (sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER || value < INT32_MIN || value > INT32_MAX) {
            log_->writef("Ignored the stored value of \"{}\" in {}: not a 32-bit integer", key, file_.string());
            continue;
        }
        loaded.emplace_back(std::move(key), static_cast<std::int32_t>(value));
    }
    if (rc != SQLITE_DONE) {
        return fail(rc, Outcome::Unavailable);
    }
    std::vector<std::pair<std::string, Bytes>> loadedBytes;
    while (haveBytes && (rc = sqlite3_step(selectBytes.get())) == SQLITE_ROW) {
        std::optional<std::string> key = columnKey(selectBytes.get());
        if (!key) {
            continue;
        }
        // The type first: asking for the length may convert the value.
        const bool isBlob = sqlite3_column_type(selectBytes.get(), 1) == SQLITE_BLOB;
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(selectBytes.get(), 1));
        if (!isBlob || size > kMaxBytes) {
            log_->writef("Ignored the stored bytes of \"{}\" in {}: not a byte value of at most {} bytes", *key,
                         file_.string(), kMaxBytes);
            continue;
        }
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(selectBytes.get(), 1));
        loadedBytes.emplace_back(std::move(*key), Bytes(data, data + size));
    }
    if (rc != SQLITE_DONE) {
        return fail(rc, Outcome::Unavailable);
    }
    for (const auto& [key, value] : loaded) {
        values_.setInt(key, value);
    }
    for (const auto& [key, value] : loadedBytes) {
        values_.setBytes(key, value);
    }

    if (sqlite3_db_readonly(db_, "main") == 1) {
        log_->writef("The progress store {} is read-only; {}", file_.string(), kMemoryOnly);
        upsert.reset();
        upsertBytes.reset();
        detach();
        return {Outcome::Ready, {}};
    }
    upsert_ = upsert.release();
    upsertBytes_ = upsertBytes.release();
    return {Outcome::Ready, {}};
}

SqliteStore::Attempt SqliteStore::fail(int code, Outcome otherwise, std::string_view context)
{
    Attempt attempt{isDamage(code) ? Outcome::Damaged : otherwise, fmt::format("{}{}", context, describeFailure(code))};
    detach();
    return attempt;
}

void SqliteStore::detach()
{
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_finalize(upsertBytes_);
    upsertBytes_ = nullptr;
    // Closes once the last statement is finalised, even if one is still alive here.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteStore::stepWrite(sqlite3_stmt* statement, int rc)
{
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
    }
    const bool done = rc == SQLITE_DONE;
    if (!done) {
        lastFailure_ = describeFailure(rc);
        lastFailureCode_ = rc;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (done) {
        failing_ = false;
    }
    return done;
}

void SqliteStore::noteFailedWrite(std::string_view what)
{
    if ((lastFailureCode_ & 0xff) == SQLITE_READONLY) {
        // A read-only file or folder stays so for the run: say it once and stop trying.
        log_->writef("The progress store {} cannot be written ({}); {}", file_.string(), lastFailure_, kMemoryOnly);
        detach();
        return;
    }
    // A run of failures (a long lock, a full disk) is said once, when it starts.
    if (!failing_) {
        log_->writef("Could not save {} in the progress store ({}); values hold for this run only until saving works "
                     "again",
                     what, lastFailure_);
    }
    failing_ = true;
}

std::string SqliteStore::describeFailure(int code) const
{
    std::string text = db_ != nullptr ? std::string(sqlite3_errmsg(db_)) : std::string(sqlite3_errstr(code));
    // SQLite's own words say that it failed, the system's say why.
    const int systemError = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
    if (systemError != 0) text += ": " + std::system_category().message(systemError);
    return text;
}

std::int32_t SqliteStore::doGetInt(std::string_view key, std::int32_t defaultValue) const
{
    return values_.getInt(key, defaultValue);
}

void SqliteStore::doSetInt(std::string_view key, std::int32_t value)
{
    values_.setInt(key, value);
    if (upsert_ == nullptr) {
        return;
    }
    int rc = bindKey(upsert_, key);
    if (rc == SQLITE_OK) {
        rc = sqlite3_bind_int(upsert_, 2, value);
    }
    runWrite(upsert_, rc, [&] { return fmt::format("\"{}\" = {}", key, value); });
}

KeyValueStore::Bytes SqliteStore::doGetBytes(std::string_view key) const
{
    return values_.getBytes(key);
}

void SqliteStore::doSetBytes(std::string_view key, std::span<const std::uint8_t> value)
{
    values_.setBytes(key, value);
    if (upsertBytes_ == nullptr) {
        return;
    }
    int rc = bindKey(upsertBytes_, key);
    if (rc == SQLITE_OK) {
        // A zero-length blob still binds as a blob (not NULL) with a non-null pointer.
        static constexpr std::uint8_t kNone = 0;
        rc = sqlite3_bind_blob64(upsertBytes_, 2, value.empty() ? &kNone : value.data(), value.size(),
                                 SQLITE_STATIC);
    }
    runWrite(upsertBytes_, rc, [&] { return fmt::format("the {} bytes of \"{}\"", value.size(), key); });
}

} // namespace wf
