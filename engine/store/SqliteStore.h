#pragma once

#include "engine/store/Store.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's progress file. Every set outside a batch is its own committed write, and a batch is
// one commit, so a crash or a killed process never loses a coin that was already saved; there is
// nothing to flush.
class SqliteStore : public Store {
public:
    using Report = std::function<void(const std::string&)>;

    // Opens, creating if needed, the database at `path` (new parent directories 0700, the file 0600).
    //
    // Only a damaged database (one SQLite says is not a database or is malformed, one whose
    // integrity check fails, or one that holds something other than the game's progress) is
    // reported as one line through `report`, renamed to "<path>.damaged-<n>" (first free n, never
    // overwritten, never deleted) and replaced by a fresh database. A file that is busy beyond a
    // short wait, locked, unreadable or not a regular file is left exactly as it is: that is
    // reported once and progress is kept in memory for this run, as it is when no file can be used
    // at all; losing a session's coins beats refusing to start. A file its owner made read-only is
    // read, and what changes is kept in memory for this run. A value that is not a 32-bit integer
    // reads as missing and is reported once with its key; the other keys stay. A file another copy
    // of the game creates at the same moment is the one opened.
    //
    // `report` is kept for faults during later reads and writes, which never throw. Every value is
    // read at the open, so a read that fails later gives the last value this run knew, never a 0
    // for a key it had not read yet. A save that fails keeps the value in memory, where reads see
    // it, and is tried again with the next save; the failure is reported once, and so is the
    // recovery. An empty `report` is refused with
    // EngineError: a store fault nobody hears of is a lost save.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& path, const Report& report);

    // Why the file at `path` must not be used as a progress file, or empty when it may: nothing is
    // there, or an empty file, or a SQLite database that is (or once was, before damage) the
    // game's. For a path the player names, where renaming what is there would harm a file of
    // theirs. Only looks.
    static std::string refusal(const std::filesystem::path& path);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t get_int(const std::string& key) const override;
    void set_int(const std::string& key, std::int32_t value) override;
    // Saved as an addition made, inside the saving transaction, on what the file holds then; while
    // it cannot be saved it is kept as that addition, so a second program's change made meanwhile
    // is not overwritten when it is.
    std::int32_t add_int(const std::string& key, std::int32_t delta, std::int32_t low,
                         std::int32_t high) override;
    void clear() override;
    std::vector<std::string> keys() const override;

    // False after the fall-back to memory: what is set now is gone when the game quits.
    bool persistent() const { return !path_.empty(); }
    // The file in use; empty when in memory.
    const std::filesystem::path& path() const { return path_; }
    // Changes that are not in the file yet: a save failed, the file is read-only, or a batch is open.
    std::size_t unsaved() const { return pending_.size() + (clear_pending_ ? 1 : 0); }

protected:
    void begin_batch() override;
    void end_batch() override;

private:
    struct DatabaseCloser {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    SqliteStore(Database database, std::filesystem::path path, Report report, bool read_only);

    static std::unique_ptr<SqliteStore> in_memory(const Report& report);
    // Prepared on first use and kept; null when preparing fails, with SQLite's message left for the report.
    sqlite3_stmt* statement(Statement& slot, const char* sql) const;
    std::string location() const;
    void report_error(const std::string& action, const char* outcome = "") const;
    // Tells once about each value that cannot be read as a 32-bit integer.
    void report_bad_value(const std::string& key, const std::string& value) const;
    void report_bad_rows() const;
    struct Change {
        std::int32_t delta;
        std::int32_t low;
        std::int32_t high;
    };
    // What this run did to a key that is not in the file yet: a set, then additions that apply to
    // the set or, without one, to what the file holds when they are saved.
    struct Pending {
        std::optional<std::int32_t> set;
        std::vector<Change> changes;
    };
    static std::int32_t applied(const Pending& pending, std::int32_t stored);
    // The file's value, or the last one this run knew when the file cannot be read.
    std::int32_t stored(const std::string& key) const;
    // The file's value inside the saving transaction; a value that is not a 32-bit integer is 0.
    bool read_for_save(const std::string& key, std::int32_t& value);
    void load_known();
    // Writes what is pending in one transaction; keeps it pending when that fails.
    void save_pending();
    std::string describe_pending() const;

    // Declared first so it is closed after the statements that belong to it.
    Database database_;
    std::filesystem::path path_;
    Report report_;
    bool read_only_ = false;
    int batch_depth_ = 0;
    // Sets not yet in the file, and a clear not yet in the file (then the file's rows count as gone).
    std::map<std::string, Pending> pending_;
    bool clear_pending_ = false;
    bool save_failing_ = false;
    // The last value read or saved per key, every key in the file from the start, for the read
    // that fails while the file is held.
    mutable std::map<std::string, std::int32_t> known_;
    mutable bool read_failing_ = false;
    // Bad values already told about, by key, so a value read every frame is told once.
    mutable std::map<std::string, std::string> reported_bad_;
    mutable Statement select_;
    mutable Statement upsert_;
    mutable Statement delete_all_;
    mutable Statement list_keys_;
};

} // namespace engine
