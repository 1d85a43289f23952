#include "engine/store/SqliteStore.h"

#include "engine/core/Error.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <set>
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
// Opening happens before the first frame, so it can ride out a second copy of the game saving.
constexpr int open_wait_ms = 1000;
// Later reads and saves run inside a frame: a held file costs a few frames at most, never seconds;
// what could not be saved is kept and saved with the next change.
constexpr int frame_wait_ms = 20;
// The last chance to save, when the game closes and no frame waits.
constexpr int closing_wait_ms = 1000;
// Past this many kept-aside files something is rewriting the store in a loop; stop adding more.
constexpr int max_kept_files = 10000;
// A file full of bad values is told about key by key up to here, then in one line.
constexpr int max_bad_rows_told = 20;

struct Closer {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;
using LocalStatement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// What SQLite said, with its code, so damage can be told apart from a file that is only held.
struct Outcome {
    int code = SQLITE_OK;
    std::string message;
    bool ok() const { return code == SQLITE_OK; }
};

Outcome failure_of(sqlite3* database) {
    return {sqlite3_extended_errcode(database), sqlite3_errmsg(database)};
}

// Only these mean the bytes are wrong; busy, locked, read-only, I/O and permission faults pass.
bool is_damage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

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

// A stored value that is not a 32-bit integer, as a report shows it; empty when it is one.
std::string bad_value_text(sqlite3_stmt* statement, int column) {
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, column);
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max())
            return {};
        return std::to_string(value) + ", beyond 32 bits";
    }
    if (type == SQLITE_FLOAT) return column_text(statement, column) + ", a fraction";
    if (type == SQLITE_TEXT) return printable(column_text(statement, column)) + ", a text";
    if (type == SQLITE_BLOB)
        return std::to_string(sqlite3_column_bytes(statement, column)) + " bytes of data";
    return "nothing";
}

// Runs `sql`, handing each row to `on_row`.
template <class OnRow> Outcome run(sqlite3* database, const char* sql, OnRow&& on_row) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(database, sql, -1, &raw, nullptr);
    const LocalStatement statement(raw);
    if (prepared != SQLITE_OK) return failure_of(database);
    for (;;) {
        const int stepped = sqlite3_step(raw);
        if (stepped == SQLITE_DONE) return {};
        if (stepped != SQLITE_ROW) return failure_of(database);
        on_row(raw);
    }
}

Outcome run(sqlite3* database, const char* sql) {
    return run(database, sql, [](sqlite3_stmt*) {});
}

// SQLite's own timeout backs off to a try every 100 ms, which can miss every short gap a busy
// writer leaves; trying each millisecond finds one. The bound in milliseconds rides in `bound`.
int retry_each_millisecond(void* bound, int tries) {
    if (tries >= static_cast<int>(reinterpret_cast<std::intptr_t>(bound))) return 0;
    ::usleep(1000);
    return 1;
}

void wait_at_most(sqlite3* database, int milliseconds) {
    sqlite3_busy_handler(database, retry_each_millisecond,
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(milliseconds)));
}

Handle open_handle(const std::string& name, int flags, Outcome& problem, int wait_ms = open_wait_ms) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    // SQLite hands back a handle even when opening fails, and it still has to be closed.
    Handle database(raw);
    if (opened != SQLITE_OK) {
        problem = raw != nullptr ? failure_of(raw) : Outcome{opened, sqlite3_errstr(opened)};
        return {};
    }
    sqlite3_extended_result_codes(raw, 1);
    wait_at_most(raw, wait_ms);
    // Stated rather than trusted to the build default: a set has to be on disk when it returns.
    problem = run(raw, "PRAGMA synchronous = FULL");
    if (!problem.ok()) return {};
    return database;
}

// What an existing database holds.
enum class Contents { Nothing, Progress, SomethingElse };

Contents contents_of(sqlite3* database, Outcome& problem) {
    long long objects = 0;
    std::string prefs_kind;
    problem = run(database,
                  "SELECT (SELECT count(*) FROM sqlite_master),"
                  " (SELECT type FROM sqlite_master WHERE name = 'prefs')",
                  [&](sqlite3_stmt* row) {
                      objects = sqlite3_column_int64(row, 0);
                      prefs_kind = column_text(row, 1);
                  });
    if (!problem.ok()) return Contents::SomethingElse;
    if (objects == 0) return Contents::Nothing;
    if (prefs_kind != "table") return Contents::SomethingElse;
    std::string columns;
    problem = run(database, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* row) {
        columns += column_text(row, 1) + ' ' + column_text(row, 2) + ' ' + column_text(row, 3) + ' ' +
                   column_text(row, 5) + ';';
    });
    if (!problem.ok()) return Contents::SomethingElse;
    return columns == "key TEXT 1 1;value INTEGER 1 0;" ? Contents::Progress : Contents::SomethingElse;
}

// How an existing file was found.
enum class Verdict { Usable, ReadOnly, Damaged, Held };

struct Inspection {
    Verdict verdict = Verdict::Usable;
    std::string why;
};

Inspection held(const Outcome& problem) {
    return {is_damage(problem.code) ? Verdict::Damaged : Verdict::Held, problem.message};
}

// A still empty database is what a crash between creating the file and writing the schema leaves
// behind; it becomes the game's progress.
Inspection inspect_existing(sqlite3* database, bool read_only) {
    std::string integrity;
    Outcome problem = run(database, "PRAGMA integrity_check", [&](sqlite3_stmt* row) {
        if (integrity.empty()) integrity = column_text(row, 0);
    });
    if (!problem.ok()) return held(problem);
    if (integrity != "ok") return {Verdict::Damaged, "integrity check: " + integrity};

    const Contents contents = contents_of(database, problem);
    if (!problem.ok()) return held(problem);
    if (contents == Contents::SomethingElse)
        return {Verdict::Damaged, "it holds something other than the game's progress"};
    if (contents == Contents::Nothing) {
        if (read_only) return {Verdict::Held, "it is read-only and holds no progress yet"};
        problem = run(database, schema_sql);
        if (!problem.ok()) return {Verdict::Held, "cannot write to it: " + problem.message};
    }
    return {read_only ? Verdict::ReadOnly : Verdict::Usable, {}};
}

// `already_there` is set when something else made the file first.
Handle create_fresh(const fs::path& path, Outcome& problem, bool* already_there = nullptr) {
    // Created here rather than by SQLite so that it never exists with looser permissions.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (already_there != nullptr) *already_there = errno == EEXIST;
        problem = {SQLITE_CANTOPEN, errno_text(errno)};
        return {};
    }
    // The umask applies to O_CREAT too; the owner must still be able to write.
    const int changed = ::fchmod(fd, 0600);
    const int change_error = errno;
    ::close(fd);
    if (changed != 0) {
        problem = {SQLITE_PERM, errno_text(change_error)};
        return {};
    }
    Handle database = open_handle(path.string(), SQLITE_OPEN_READWRITE, problem);
    if (!database) return {};
    problem = run(database.get(), schema_sql);
    if (!problem.ok()) return {};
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
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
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

// What kind of thing is at `path` when it is not a regular file; empty for a regular file.
std::string not_a_file(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (S_ISFIFO(info.st_mode)) return "it is a pipe (FIFO)";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device";
    if (S_ISSOCK(info.st_mode)) return "it is a socket";
    return "it is not a regular file";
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

SqliteStore::SqliteStore(Database database, fs::path path, Report report, bool read_only)
    : database_(std::move(database)), path_(std::move(path)), report_(std::move(report)),
      read_only_(read_only) {
    wait_at_most(database_.get(), frame_wait_ms);
    load_known();
}

// Read once at the start, so that a key this run has not read yet still has its value when the
// file is held later; a held file must never read as an empty one.
void SqliteStore::load_known() {
    const Outcome problem = run(database_.get(),
                                "SELECT key, value FROM prefs WHERE typeof(value) = 'integer'"
                                " AND value BETWEEN -2147483648 AND 2147483647",
                                [&](sqlite3_stmt* row) {
                                    known_[column_text(row, 0)] =
                                        static_cast<std::int32_t>(sqlite3_column_int64(row, 1));
                                });
    if (!problem.ok()) report_error("cannot read the stored values");
}

SqliteStore::~SqliteStore() {
    // Anything still unsaved had its failure told already; one more try, now that no frame waits.
    if (unsaved() == 0 || read_only_) return;
    wait_at_most(database_.get(), closing_wait_ms);
    const std::string unsaved_changes = describe_pending();
    save_pending();
    if (unsaved() != 0)
        report_("progress store: the game closes with " + unsaved_changes + " not saved in " + location() +
                "; they are lost");
}

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& path, const Report& report) {
    if (!report)
        throw EngineError("SqliteStore::open needs a report callback: store faults must reach the log");
    const auto make = [&](Handle database, fs::path file, bool read_only) {
        return std::unique_ptr<SqliteStore>(
            new SqliteStore(Database(database.release()), std::move(file), report, read_only));
    };
    const auto fall_back = [&](const std::string& why) {
        report("progress store: " + why + memory_only);
        return in_memory(report);
    };
    const std::string left_alone = ", so it is left as it is";

    if (path.empty()) return fall_back("there is no home directory to keep it in");
    std::string problem = make_parent_directories(path);
    if (!problem.empty())
        return fall_back("cannot create the folder for " + printable(path) + ": " + problem);

    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(path, ignored))) {
        Outcome created;
        bool already_there = false;
        Handle database = create_fresh(path, created, &already_there);
        if (database) return make(std::move(database), path, false);
        // A second copy of the game starting at the same moment made it first: that file is the
        // one to share, even while it is still empty.
        if (!already_there) return fall_back("cannot create " + printable(path) + ": " + created.message);
    }

    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return fall_back("cannot look at " + printable(path) + " (" + errno_text(errno) + ")" + left_alone);
    if (const std::string kind = not_a_file(info); !kind.empty())
        return fall_back(printable(path) + " is not a progress file (" + kind + ")" + left_alone);

    // The owner's write bit rather than access(): it says what the player meant, even for root.
    bool read_only = (info.st_mode & S_IWUSR) == 0;
    Outcome opened;
    Handle database =
        open_handle(path.string(), read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, opened);
    Inspection found = held(opened);
    if (database) {
        if (sqlite3_db_readonly(database.get(), "main") == 1) read_only = true;
        found = inspect_existing(database.get(), read_only);
    }

    if (found.verdict == Verdict::Usable || found.verdict == Verdict::ReadOnly) {
        if (found.verdict == Verdict::ReadOnly)
            report("progress store: " + printable(path) +
                   " is read-only: progress is read from it, but what changes is kept in memory only and is"
                   " gone when the game closes");
        else if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), info.st_mode & 0700) != 0)
            report("progress store: cannot make " + printable(path) + " private: " + errno_text(errno));
        auto store = make(std::move(database), path, found.verdict == Verdict::ReadOnly);
        store->report_bad_rows();
        return store;
    }
    database.reset();
    if (found.verdict == Verdict::Held)
        return fall_back(printable(path) + " cannot be used now (" + found.why + ")" + left_alone);

    fs::path kept;
    problem = move_aside(path, kept);
    const std::string unusable = printable(path) + " is unusable (" + found.why + ")";
    if (kept.empty())
        return fall_back(unusable + " and cannot be moved aside (" + problem + ")" + left_alone);
    if (problem.empty()) {
        Outcome created;
        if (Handle fresh = create_fresh(path, created)) {
            report("progress store: " + unusable + "; kept it as " + printable(kept) +
                   " and started a fresh one");
            return make(std::move(fresh), path, false);
        }
        problem = created.message;
    }
    return fall_back(unusable + "; kept it as " + printable(kept) + ", but a fresh one cannot be made (" +
                     problem + ")");
}

std::string SqliteStore::refusal(const fs::path& path) {
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(path, ignored))) return {};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "cannot look at it (" + errno_text(errno) + ")";
    if (std::string kind = not_a_file(info); !kind.empty()) return kind;
    if (info.st_size == 0) return {};

    // Non-blocking, in case it was swapped for a pipe since the look above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot read it (" + errno_text(errno) + ")";
    char header[16] = {};
    const ssize_t got = ::read(fd, header, sizeof header);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
        return "it is not a SQLite database";

    // A damaged or busy database is the game's to deal with when it opens; only another program's
    // database is refused here.
    Outcome problem;
    // Only a glance: the wait for a held file belongs to the open that follows.
    Handle database = open_handle(path.string(), SQLITE_OPEN_READONLY, problem, frame_wait_ms);
    if (!database) return {};
    const Contents contents = contents_of(database.get(), problem);
    if (problem.ok() && contents == Contents::SomethingElse)
        return "it is a SQLite database that holds something other than the game's progress";
    return {};
}

std::unique_ptr<SqliteStore> SqliteStore::in_memory(const Report& report) {
    Outcome problem;
    Handle database = open_handle(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, problem);
    if (database) problem = run(database.get(), schema_sql);
    // Only exhausted memory gets here, and then there is no game to keep going.
    if (!problem.ok()) throw EngineError("cannot create an in-memory progress store: " + problem.message);
    return std::unique_ptr<SqliteStore>(new SqliteStore(Database(database.release()), {}, report, false));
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

void SqliteStore::report_bad_value(const std::string& key, const std::string& value) const {
    auto [told, first] = reported_bad_.try_emplace(key, value);
    if (!first && told->second == value) return;
    told->second = value;
    report_("progress store: " + printable(key) + " in " + location() + " holds " + value +
            ", not a 32-bit integer; it reads as missing (0) until it is set again");
}

void SqliteStore::report_bad_rows() const {
    int told = 0;
    int untold = 0;
    const Outcome problem = run(database_.get(),
                                "SELECT key, value FROM prefs WHERE typeof(value) <> 'integer'"
                                " OR value NOT BETWEEN -2147483648 AND 2147483647 ORDER BY key",
                                [&](sqlite3_stmt* row) {
                                    if (told == max_bad_rows_told) {
                                        ++untold;
                                        return;
                                    }
                                    ++told;
                                    report_bad_value(column_text(row, 0), bad_value_text(row, 1));
                                });
    if (untold > 0)
        report_("progress store: " + std::to_string(untold) + " more values in " + location() +
                " are not 32-bit integers; they read as missing (0)");
    if (!problem.ok()) report_error("cannot look for values that are not 32-bit integers");
}

std::int32_t SqliteStore::applied(const Pending& pending, std::int32_t stored) {
    std::int32_t value = pending.set.value_or(stored);
    for (const Change& change : pending.changes)
        value = added(value, change.delta, change.low, change.high);
    return value;
}

std::int32_t SqliteStore::get_int(const std::string& key) const {
    const auto unsaved_value = pending_.find(key);
    if (unsaved_value == pending_.end()) return clear_pending_ ? 0 : stored(key);
    const Pending& pending = unsaved_value->second;
    return applied(pending, pending.set || clear_pending_ ? 0 : stored(key));
}

std::int32_t SqliteStore::stored(const std::string& key) const {
    const auto failed = [&] {
        if (!read_failing_)
            report_error("cannot read " + printable(key),
                         "; until it can, reads give the last value this run knew");
        read_failing_ = true;
        const auto last = known_.find(key);
        return last == known_.end() ? 0 : last->second;
    };
    sqlite3_stmt* select = statement(select_, "SELECT value FROM prefs WHERE key = ?1");
    if (select == nullptr) return failed();
    const Rewind rewind(select);
    if (bind_key(select, key) != SQLITE_OK) return failed();
    const int stepped = sqlite3_step(select);
    if (stepped != SQLITE_DONE && stepped != SQLITE_ROW) return failed();
    read_failing_ = false;
    if (stepped == SQLITE_DONE) {
        known_.erase(key);
        return 0;
    }
    if (const std::string bad = bad_value_text(select, 0); !bad.empty()) {
        report_bad_value(key, bad);
        known_.erase(key);
        return 0;
    }
    const auto value = static_cast<std::int32_t>(sqlite3_column_int64(select, 0));
    known_[key] = value;
    return value;
}

void SqliteStore::set_int(const std::string& key, std::int32_t value) {
    pending_[key] = Pending{value, {}};
    reported_bad_.erase(key);
    if (batch_depth_ == 0) save_pending();
}

std::int32_t SqliteStore::add_int(const std::string& key, std::int32_t delta, std::int32_t low,
                                  std::int32_t high) {
    added(0, 0, low, high);
    reported_bad_.erase(key);
    Pending& pending = pending_[key];
    // After a set this run knows the value it adds to; without one, the file's value at saving is.
    if (pending.set)
        pending.set = added(*pending.set, delta, low, high);
    else
        pending.changes.push_back({delta, low, high});
    if (batch_depth_ == 0) save_pending();
    return get_int(key);
}

void SqliteStore::clear() {
    pending_.clear();
    known_.clear();
    reported_bad_.clear();
    clear_pending_ = true;
    if (batch_depth_ == 0) save_pending();
}

void SqliteStore::begin_batch() {
    ++batch_depth_;
}

void SqliteStore::end_batch() {
    if (batch_depth_ > 0 && --batch_depth_ == 0) save_pending();
}

bool SqliteStore::read_for_save(const std::string& key, std::int32_t& value) {
    sqlite3_stmt* select = statement(select_, "SELECT value FROM prefs WHERE key = ?1");
    if (select == nullptr) return false;
    const Rewind rewind(select);
    if (bind_key(select, key) != SQLITE_OK) return false;
    const int stepped = sqlite3_step(select);
    if (stepped == SQLITE_DONE) {
        value = 0;
        return true;
    }
    if (stepped != SQLITE_ROW) return false;
    // What is not a 32-bit integer reads as missing, and an addition made on it starts from 0.
    value =
        bad_value_text(select, 0).empty() ? static_cast<std::int32_t>(sqlite3_column_int64(select, 0)) : 0;
    return true;
}

std::string SqliteStore::describe_pending() const {
    std::string text = clear_pending_ ? "the clearing of every key" : "";
    constexpr std::size_t named = 3;
    std::size_t listed = 0;
    for (const auto& [key, pending] : pending_) {
        if (listed == named) {
            text += " and " + std::to_string(pending_.size() - named) + " more";
            break;
        }
        const auto last = known_.find(key);
        const std::int32_t base = clear_pending_ || last == known_.end() ? 0 : last->second;
        text += (text.empty() ? "" : ", ") + printable(key) + " = " + std::to_string(applied(pending, base));
        ++listed;
    }
    return text;
}

void SqliteStore::save_pending() {
    if (unsaved() == 0 || read_only_) return;
    sqlite3* database = database_.get();
    Outcome outcome = run(database, "BEGIN IMMEDIATE");
    if (outcome.ok() && clear_pending_) {
        sqlite3_stmt* delete_all = statement(delete_all_, "DELETE FROM prefs");
        if (delete_all == nullptr) {
            outcome = failure_of(database);
        } else {
            const Rewind rewind(delete_all);
            if (sqlite3_step(delete_all) != SQLITE_DONE) outcome = failure_of(database);
        }
    }
    sqlite3_stmt* upsert = statement(upsert_, "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
                                              " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    std::map<std::string, std::int32_t> saved;
    for (auto entry = pending_.begin(); outcome.ok() && entry != pending_.end(); ++entry) {
        std::int32_t base = 0;
        if (upsert == nullptr ||
            (!entry->second.set && !clear_pending_ && !read_for_save(entry->first, base))) {
            outcome = failure_of(database);
            break;
        }
        const std::int32_t value = applied(entry->second, base);
        const Rewind rewind(upsert);
        if (bind_key(upsert, entry->first) != SQLITE_OK || sqlite3_bind_int(upsert, 2, value) != SQLITE_OK ||
            sqlite3_step(upsert) != SQLITE_DONE)
            outcome = failure_of(database);
        saved[entry->first] = value;
    }
    // The step that returns DONE on COMMIT has put everything on disk, which is the whole durability story.
    if (outcome.ok()) outcome = run(database, "COMMIT");
    if (!outcome.ok()) {
        if (sqlite3_get_autocommit(database) == 0) run(database, "ROLLBACK");
        if (!save_failing_)
            report_("progress store: cannot save " + describe_pending() + " in " + location() + " (" +
                    outcome.message + "); kept in memory and saved again with the next change");
        save_failing_ = true;
        return;
    }
    for (const auto& [key, value] : saved)
        known_[key] = value;
    pending_.clear();
    clear_pending_ = false;
    if (save_failing_) report_("progress store: saving in " + location() + " works again; nothing is lost");
    save_failing_ = false;
}

std::vector<std::string> SqliteStore::keys() const {
    std::set<std::string> names;
    for (const auto& entry : pending_)
        names.insert(entry.first);
    if (!clear_pending_) {
        const auto failed = [&] {
            report_error("cannot list the keys", "; listing the ones this run knows");
            for (const auto& entry : known_)
                names.insert(entry.first);
        };
        sqlite3_stmt* list = statement(list_keys_, "SELECT key FROM prefs ORDER BY key");
        if (list == nullptr) {
            failed();
        } else {
            const Rewind rewind(list);
            for (;;) {
                const int stepped = sqlite3_step(list);
                if (stepped == SQLITE_DONE) break;
                if (stepped != SQLITE_ROW) {
                    failed();
                    break;
                }
                names.insert(column_text(list, 0));
            }
        }
    }
    return {names.begin(), names.end()};
}

} // namespace engine
