#include "engine/store/SqliteStore.h"

#include "engine/core/Error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* memory_only = "; progress is kept in memory only this run";
constexpr const char* schema_sql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
// Long enough to ride out a second copy of the game saving at the same moment.
constexpr int busy_timeout_ms = 2000;
// Past this many kept-aside files something is rewriting the store in a loop; stop adding more.
constexpr int max_kept_files = 10000;

struct Closer {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;
using LocalStatement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// Keys and paths come from outside; a newline in one must not split a report into two lines.
std::string printable(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string printable(const fs::path& path) {
    return printable(path.string());
}

std::string errno_text(int error) {
    return std::generic_category().message(error);
}

std::string column_text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs `sql`, handing each row to `on_row`; returns SQLite's message on failure, empty on success.
template <class OnRow> std::string run(sqlite3* database, const char* sql, OnRow&& on_row) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(database, sql, -1, &raw, nullptr);
    const LocalStatement statement(raw);
    if (prepared != SQLITE_OK) return sqlite3_errmsg(database);
    for (;;) {
        const int stepped = sqlite3_step(raw);
        if (stepped == SQLITE_DONE) return {};
        if (stepped != SQLITE_ROW) return sqlite3_errmsg(database);
        on_row(raw);
    }
}

std::string run(sqlite3* database, const char* sql) {
    return run(database, sql, [](sqlite3_stmt*) {});
}

Handle open_handle(const std::string& name, int flags, std::string& problem) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    // SQLite hands back a handle even when opening fails, and it still has to be closed.
    Handle database(raw);
    if (opened != SQLITE_OK) {
        problem = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened);
        return {};
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busy_timeout_ms);
    // Stated rather than trusted to the build default: a set has to be on disk when it returns.
    problem = run(raw, "PRAGMA synchronous = FULL");
    if (!problem.empty()) return {};
    return database;
}

// Empty when the file at `database` is the game's progress (or a still empty database, which
// is what a crash between creating the file and writing the schema leaves behind).
std::string check_existing(sqlite3* database) {
    std::string integrity;
    std::string problem = run(database, "PRAGMA integrity_check", [&](sqlite3_stmt* row) {
        if (integrity.empty()) integrity = column_text(row, 0);
    });
    if (!problem.empty()) return problem;
    if (integrity != "ok") return "integrity check: " + integrity;
    if (sqlite3_db_readonly(database, "main") == 1) return "it is write-protected";

    long long objects = 0;
    std::string prefs_kind;
    problem = run(database,
                  "SELECT (SELECT count(*) FROM sqlite_master),"
                  " (SELECT type FROM sqlite_master WHERE name = 'prefs')",
                  [&](sqlite3_stmt* row) {
                      objects = sqlite3_column_int64(row, 0);
                      prefs_kind = column_text(row, 1);
                  });
    if (!problem.empty()) return problem;
    if (objects == 0) {
        problem = run(database, schema_sql);
        return problem.empty() ? problem : "cannot write to it: " + problem;
    }
    if (prefs_kind != "table") return "it holds something other than the game's progress";

    std::string columns;
    problem = run(database, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* row) {
        columns += column_text(row, 1) + ' ' + column_text(row, 2) + ' ' + column_text(row, 3) + ' ' +
                   column_text(row, 5) + ';';
    });
    if (!problem.empty()) return problem;
    if (columns != "key TEXT 1 1;value INTEGER 1 0;") return "its prefs table has unexpected columns";

    long long bad_rows = 0;
    problem = run(database,
                  "SELECT count(*) FROM prefs WHERE typeof(key) <> 'text' OR typeof(value) <> 'integer'"
                  " OR value NOT BETWEEN -2147483648 AND 2147483647",
                  [&](sqlite3_stmt* row) { bad_rows = sqlite3_column_int64(row, 0); });
    if (!problem.empty()) return problem;
    if (bad_rows > 0) return std::to_string(bad_rows) + " of its entries are not 32-bit integers";
    return {};
}

Handle open_existing(const fs::path& path, std::string& problem) {
    Handle database = open_handle(path.string(), SQLITE_OPEN_READWRITE, problem);
    if (!database) return {};
    problem = check_existing(database.get());
    if (!problem.empty()) return {};
    return database;
}

Handle create_fresh(const fs::path& path, std::string& problem) {
    // Created here rather than by SQLite so that it never exists with looser permissions.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        problem = errno_text(errno);
        return {};
    }
    // The umask applies to O_CREAT too; the owner must still be able to write.
    const int changed = ::fchmod(fd, 0600);
    const int change_error = errno;
    ::close(fd);
    if (changed != 0) {
        problem = errno_text(change_error);
        return {};
    }
    Handle database = open_handle(path.string(), SQLITE_OPEN_READWRITE, problem);
    if (!database) return {};
    problem = run(database.get(), schema_sql);
    if (!problem.empty()) return {};
    return database;
}

std::string make_parent_directories(const fs::path& file) {
    std::vector<fs::path> missing;
    std::error_code ignored;
    for (fs::path dir = file.parent_path(); !dir.empty() && !fs::exists(fs::symlink_status(dir, ignored));
         dir = dir.parent_path()) {
        missing.push_back(dir);
        if (dir == dir.parent_path()) break;
    }
    for (auto dir = missing.rbegin(); dir != missing.rend(); ++dir) {
        if (::mkdir(dir->c_str(), 0700) != 0 && errno != EEXIST) return errno_text(errno);
        // mkdir applies the umask, and one that strips the owner's bits would leave an unusable folder.
        if (::chmod(dir->c_str(), 0700) != 0) return errno_text(errno);
    }
    return {};
}

// Returns 0 or the errno; never replaces an existing `to`, so no kept file is ever lost.
int rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot refuse to replace; looking first leaves only a narrow race.
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(to, ignored))) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Sets `kept` once the file itself is moved; a non-empty result after that means a journal
// could not follow it.
std::string move_aside(const fs::path& path, fs::path& kept) {
    for (int n = 1; n <= max_kept_files; ++n) {
        fs::path candidate = path;
        candidate += ".damaged-" + std::to_string(n);
        int error = rename_without_replacing(path, candidate);
        if (error == EEXIST) continue;
        if (error != 0) return errno_text(error);
        kept = candidate;
        // A journal left behind would be played back into the fresh file, so it goes along.
        for (const char* suffix : {"-journal", "-wal"}) {
            fs::path from = path;
            from += suffix;
            std::error_code ignored;
            if (!fs::exists(fs::symlink_status(from, ignored))) continue;
            fs::path to = candidate;
            to += suffix;
            if ((error = rename_without_replacing(from, to)) != 0)
                return "cannot move " + printable(from) + " along: " + errno_text(error);
        }
        return {};
    }
    return "there are already " + std::to_string(max_kept_files) + " kept copies";
}

// Resets the statement however the call ends, so it never keeps a read lock between frames.
class Rewind {
public:
    explicit Rewind(sqlite3_stmt* statement) : statement_(statement) {}
    ~Rewind() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Rewind(const Rewind&) = delete;
    Rewind& operator=(const Rewind&) = delete;

private:
    sqlite3_stmt* statement_;
};

int bind_key(sqlite3_stmt* statement, const std::string& key) {
    return sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

} // namespace

void SqliteStore::DatabaseCloser::operator()(sqlite3* database) const {
    sqlite3_close_v2(database);
}

void SqliteStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteStore::SqliteStore(Database database, fs::path path, Report report)
    : database_(std::move(database)), path_(std::move(path)), report_(std::move(report)) {}

SqliteStore::~SqliteStore() = default;

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& path, const Report& report) {
    if (!report)
        throw EngineError("SqliteStore::open needs a report callback: store faults must reach the log");
    const auto make = [&](Handle database, fs::path file) {
        return std::unique_ptr<SqliteStore>(
            new SqliteStore(Database(database.release()), std::move(file), report));
    };
    const auto fall_back = [&](const std::string& why) {
        report("progress store: " + why + memory_only);
        return in_memory(report);
    };

    if (path.empty()) return fall_back("there is no home directory to keep it in");
    std::string problem = make_parent_directories(path);
    if (!problem.empty())
        return fall_back("cannot create the folder for " + printable(path) + ": " + problem);

    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(path, ignored))) {
        Handle database = create_fresh(path, problem);
        if (!database) return fall_back("cannot create " + printable(path) + ": " + problem);
        return make(std::move(database), path);
    }

    std::string damage;
    if (Handle database = open_existing(path, damage)) {
        if (::chmod(path.c_str(), 0600) != 0)
            report("progress store: cannot make " + printable(path) + " private: " + errno_text(errno));
        return make(std::move(database), path);
    }

    fs::path kept;
    problem = move_aside(path, kept);
    const std::string unusable = printable(path) + " is unusable (" + damage + ")";
    if (kept.empty())
        return fall_back(unusable + " and cannot be moved aside (" + problem + "), so it is left as it is");
    if (problem.empty()) {
        if (Handle database = create_fresh(path, problem)) {
            report("progress store: " + unusable + "; kept it as " + printable(kept) +
                   " and started a fresh one");
            return make(std::move(database), path);
        }
    }
    return fall_back(unusable + "; kept it as " + printable(kept) + ", but a fresh one cannot be made (" +
                     problem + ")");
}

std::unique_ptr<SqliteStore> SqliteStore::in_memory(const Report& report) {
    std::string problem;
    Handle database = open_handle(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, problem);
    if (database) problem = run(database.get(), schema_sql);
    // Only exhausted memory gets here, and then there is no game to keep going.
    if (!problem.empty()) throw EngineError("cannot create an in-memory progress store: " + problem);
    return std::unique_ptr<SqliteStore>(new SqliteStore(Database(database.release()), {}, report));
}

sqlite3_stmt* SqliteStore::statement(Statement& slot, const char* sql) const {
    if (!slot) {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v3(database_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        slot.reset(raw);
    }
    return slot.get();
}

std::string SqliteStore::location() const {
    return persistent() ? printable(path_) : std::string("memory");
}

void SqliteStore::report_error(const std::string& action, const char* outcome) const {
    report_("progress store: " + action + " in " + location() + " (" + sqlite3_errmsg(database_.get()) + ")" +
            outcome);
}

std::int32_t SqliteStore::get_int(const std::string& key) const {
    const auto failed = [&] {
        report_error("cannot read " + printable(key), "; it reads 0");
        return 0;
    };
    sqlite3_stmt* select = statement(select_, "SELECT value FROM prefs WHERE key = ?1");
    if (select == nullptr) return failed();
    const Rewind rewind(select);
    if (bind_key(select, key) != SQLITE_OK) return failed();
    const int stepped = sqlite3_step(select);
    if (stepped == SQLITE_DONE) return 0;
    if (stepped != SQLITE_ROW) return failed();
    // The type has to be asked before reading: reading converts it.
    const int type = sqlite3_column_type(select, 0);
    const sqlite3_int64 value = sqlite3_column_int64(select, 0);
    if (type != SQLITE_INTEGER || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        report_("progress store: " + printable(key) + " in " + location() +
                " is not a 32-bit integer; it reads 0");
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

void SqliteStore::set_int(const std::string& key, std::int32_t value) {
    const auto failed = [&] {
        report_error("cannot save " + printable(key) + " = " + std::to_string(value));
    };
    sqlite3_stmt* upsert = statement(upsert_, "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
                                              " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (upsert == nullptr) return failed();
    const Rewind rewind(upsert);
    // Autocommit: the step that returns DONE has committed, which is the whole durability story.
    if (bind_key(upsert, key) != SQLITE_OK || sqlite3_bind_int(upsert, 2, value) != SQLITE_OK ||
        sqlite3_step(upsert) != SQLITE_DONE)
        failed();
}

void SqliteStore::clear() {
    const auto failed = [&] { report_error("cannot clear the store"); };
    sqlite3_stmt* delete_all = statement(delete_all_, "DELETE FROM prefs");
    if (delete_all == nullptr) return failed();
    const Rewind rewind(delete_all);
    if (sqlite3_step(delete_all) != SQLITE_DONE) failed();
}

std::vector<std::string> SqliteStore::keys() const {
    const auto failed = [&] {
        report_error("cannot list the keys");
        return std::vector<std::string>();
    };
    sqlite3_stmt* list = statement(list_keys_, "SELECT key FROM prefs ORDER BY key");
    if (list == nullptr) return failed();
    const Rewind rewind(list);
    std::vector<std::string> names;
    for (;;) {
        const int stepped = sqlite3_step(list);
        if (stepped == SQLITE_DONE) return names;
        if (stepped != SQLITE_ROW) return failed();
        names.push_back(column_text(list, 0));
    }
}

} // namespace engine
