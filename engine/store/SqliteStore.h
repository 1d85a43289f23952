#pragma once

#include "engine/store/Store.h"

#include <filesystem>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's progress file. Every set is its own committed write, so a crash or a killed process
// never loses a coin that was already shown; there is nothing to flush.
class SqliteStore : public Store {
public:
    using Report = std::function<void(const std::string&)>;

    // Opens, creating if needed, the database at `path` (new parent directories 0700, the file 0600).
    // A file that cannot be opened or is damaged is reported as one line through `report`, renamed
    // to "<path>.damaged-<n>" (first free n, never overwritten, never deleted) and replaced by a
    // fresh database. When no file can be used at all, that is reported and progress is kept in
    // memory for this run: losing a session's coins beats refusing to start. `report` is kept for
    // errors during later reads and writes, which never throw; a failed read gives 0. An empty
    // `report` is refused with EngineError: a store fault nobody hears of is a lost save.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& path, const Report& report);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t get_int(const std::string& key) const override;
    void set_int(const std::string& key, std::int32_t value) override;
    void clear() override;
    std::vector<std::string> keys() const override;

    // False after the fall-back to memory: what is set now is gone when the game quits.
    bool persistent() const { return !path_.empty(); }
    // The file in use; empty when in memory.
    const std::filesystem::path& path() const { return path_; }

private:
    struct DatabaseCloser {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    SqliteStore(Database database, std::filesystem::path path, Report report);

    static std::unique_ptr<SqliteStore> in_memory(const Report& report);
    // Prepared on first use and kept; null when preparing fails, with SQLite's message left for the report.
    sqlite3_stmt* statement(Statement& slot, const char* sql) const;
    std::string location() const;
    void report_error(const std::string& action, const char* outcome = "") const;

    // Declared first so it is closed after the statements that belong to it.
    Database database_;
    std::filesystem::path path_;
    Report report_;
    mutable Statement select_;
    mutable Statement upsert_;
    mutable Statement delete_all_;
    mutable Statement list_keys_;
};

} // namespace engine
