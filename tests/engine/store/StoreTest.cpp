/*
 * Tests the two progress stores, one in memory and one in a SQLite file, first through the
 * interface they share and then through the file. StoreFileTest gives each test a folder of its
 * own and gathers the lines the SQLite store reports. Faults are made from outside, with separate
 * SQLite connections, file modes and overwritten bytes, and judged by what the store answers, what
 * it reported and what another connection finds in the file. Where a process must be killed,
 * limited or run beside others, the store works in a forked child and the test process only looks
 * at the result.
 */
#include "engine/core/Error.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StorePath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::MemoryStore;
using engine::SqliteStore;
using engine::Store;
using testing::HasSubstr;
using testing::Not;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL through a connection of its own, the way another tool (or a second copy of the game)
// would touch the file.
void run_sql(const fs::path& file, const std::string& sql) {
    sqlite3* database = nullptr;
    const int opened = sqlite3_open(file.c_str(), &database);
    char* error = nullptr;
    // When opening failed its code is passed on as the result, so one check at the end covers both
    // steps. The message is copied before SQLite's buffer is freed, and the connection is closed
    // on failure too, since a failed open can still leave one.
    const int ran =
        opened == SQLITE_OK ? sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error) : opened;
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(database);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on with its next
    // line.
    ASSERT_EQ(ran, SQLITE_OK) << message;
}

unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type and keeps the permission bits with setuid, setgid and sticky, so a
    // private plain file compares as 0600.
    return info.st_mode & 07777;
}

// Prepares files that the store must accept as its own. The text primary key also makes SQLite
// build an index of its own, which one of the damage cases overwrites.
constexpr const char* prefs_schema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";

enum class Kind { Memory, Sqlite };

std::string kind_name(Kind kind) {
    return kind == Kind::Memory ? "Memory" : "Sqlite";
}

// GoogleTest finds this through the type of its argument and prints the name for a parameter in
// place of a bare value.
void PrintTo(Kind kind, std::ostream* out) {
    *out << kind_name(kind);
}

class StoreFileTest : public testing::Test {
protected:
    // mkdtemp replaces the six X in the string itself, so the pattern has to be writable and
    // afterwards holds the real path. A throw here keeps the test body from running without a
    // folder.
    StoreFileTest() {
        std::string pattern = (fs::temp_directory_path() / "store_test_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
    }
    ~StoreFileTest() override {
        // With an error code a failed clean-up is ignored; an exception leaving a destructor would
        // end the whole test program.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // The callback holds this, so a store must be gone before the fixture is. A store may still
    // report while it closes, and all stores a test opens this way add to the same list.
    std::unique_ptr<SqliteStore> open(const fs::path& file) {
        return SqliteStore::open(file, [this](const std::string& line) { reports.push_back(line); });
    }

    std::unique_ptr<Store> make_store(Kind kind) {
        if (kind == Kind::Memory) return std::make_unique<MemoryStore>();
        return open(file());
    }

    fs::path dir;
    fs::path file() const { return dir / "progress.db"; }
    std::vector<std::string> reports;
};

// ---------------------------------------------------------------------------------------------
// Behaviour both stores share.

struct Entry {
    std::string key;
    std::int32_t value;
};

// The sets are applied in order. The expected key list is worked out from them, so a case spells
// out only the values to read back.
struct BehaviourCase {
    const char* name;
    std::vector<Entry> sets;
    std::vector<Entry> reads; // expected values, keys never set included
};

// The names become parts of test names, so they have to differ from each other and use only
// letters, digits and underscores.
const BehaviourCase behaviour_cases[] = {
    {"MissingKeyReadsZero", {}, {{"coins", 0}, {"", 0}}},
    {"SetThenGet", {{"coins", 42}}, {{"coins", 42}, {"stars", 0}}},
    {"OverwriteKeepsLast", {{"coins", 5}, {"coins", -3}, {"coins", 9}}, {{"coins", 9}}},
    {"ExtremeValues",
     {{"min", INT32_MIN}, {"max", INT32_MAX}, {"minus_one", -1}, {"zero", 0}},
     {{"min", INT32_MIN}, {"max", INT32_MAX}, {"minus_one", -1}, {"zero", 0}}},
    {"KeysAreCaseSensitive",
     {{"Coins", 1}, {"coins", 2}, {"COINS", 3}},
     {{"Coins", 1}, {"coins", 2}, {"COINS", 3}, {"cOINS", 0}}},
    // Set first: had the key reached the SQL text, the table would be gone before "coins" is saved.
    {"SqlInKeyStaysPlainKey",
     {{"x'); DROP TABLE prefs; --", 7}, {"a\"b';c", 8}, {"coins", 1}},
     {{"x'); DROP TABLE prefs; --", 7}, {"a\"b';c", 8}, {"coins", 1}, {"x", 0}}},
    // Keys that a length-less bind or a trimmed comparison would fold into "a".
    {"NearlyEqualKeysStayApart",
     {{"a", 1}, {std::string("a\0b", 3), 2}, {"a ", 3}, {"", 4}, {"\xc3\xa9", 5}},
     {{"a", 1}, {std::string("a\0b", 3), 2}, {"a ", 3}, {"", 4}, {"\xc3\xa9", 5}, {"b", 0}}},
};

void PrintTo(const BehaviourCase& c, std::ostream* out) {
    *out << c.name;
}

void set_all(Store& store, const BehaviourCase& c) {
    for (const auto& entry : c.sets)
        store.set_int(entry.key, entry.value);
}

void expect_contents(const Store& store, const BehaviourCase& c) {
    for (const auto& entry : c.reads)
        EXPECT_EQ(store.get_int(entry.key), entry.value) << "key " << testing::PrintToString(entry.key);
    // The map models the store: a later set replaces an earlier one, and the keys come out in byte
    // order, which is the order keys() must give. Setting Coins, coins and COINS therefore lists
    // COINS, Coins, coins.
    std::map<std::string, std::int32_t> model;
    for (const auto& entry : c.sets)
        model[entry.key] = entry.value;
    std::vector<std::string> expected_keys;
    for (const auto& [key, value] : model)
        expected_keys.push_back(key);
    EXPECT_EQ(store.keys(), expected_keys);
}

class StoreKindTest : public StoreFileTest, public testing::WithParamInterface<Kind> {};

class StoreBehaviourTest : public StoreFileTest,
                           public testing::WithParamInterface<std::tuple<Kind, BehaviourCase>> {};

TEST_P(StoreBehaviourTest, ReadsBackWhatWasSet) {
    const auto& [kind, c] = GetParam();
    auto store = make_store(kind);
    set_all(*store, c);
    expect_contents(*store, c);
    // Ordinary use must report nothing. The memory store is given no callback, so for that kind
    // the list is empty in any case.
    EXPECT_THAT(reports, testing::IsEmpty());
}

// Each kind meets each case, so the seven cases give 14 tests, with names such as
// Sqlite_SetThenGet.
INSTANTIATE_TEST_SUITE_P(, StoreBehaviourTest,
                         testing::Combine(testing::Values(Kind::Memory, Kind::Sqlite),
                                          testing::ValuesIn(behaviour_cases)),
                         [](const auto& info) {
                             return kind_name(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

TEST_P(StoreKindTest, ClearRemovesEveryKeyAndTheStoreStaysUsable) {
    auto store = make_store(GetParam());
    store->set_int("coins", 10);
    store->set_int("stars", 3);
    store->clear();
    EXPECT_TRUE(store->keys().empty());
    EXPECT_EQ(store->get_int("coins"), 0);
    store->set_int("stars", 4);
    EXPECT_EQ(store->get_int("stars"), 4);
    // A cleared key must leave the list as well; reading 0 alone would not tell a removed key from
    // one that was set to 0.
    EXPECT_EQ(store->keys(), std::vector<std::string>{"stars"});
    EXPECT_THAT(reports, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, StoreKindTest, testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const auto& info) { return kind_name(info.param); });

// ---------------------------------------------------------------------------------------------
// The file behind the SQLite store.

class StoreSqliteReopenTest : public StoreFileTest, public testing::WithParamInterface<BehaviourCase> {};

TEST_P(StoreSqliteReopenTest, ValuesSurviveClosingAndOpeningAgain) {
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // it is opened again.
    set_all(*open(file()), GetParam());
    auto reopened = open(file());
    // If the store had fallen back to memory, the missing values below would point at the wrong
    // cause.
    ASSERT_TRUE(reopened->persistent());
    expect_contents(*reopened, GetParam());
    EXPECT_THAT(reports, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, StoreSqliteReopenTest, testing::ValuesIn(behaviour_cases),
                         [](const auto& info) { return std::string(info.param.name); });

using StoreSqliteTest = StoreFileTest;

TEST_F(StoreSqliteTest, ClearIsKeptAfterReopen) {
    {
        // The store closes at the end of this block. The key set after clear shows that the
        // clearing and the later set both reached the file in that order.
        auto store = open(file());
        store->set_int("coins", 10);
        store->clear();
        store->set_int("stars", 2);
    }
    EXPECT_EQ(open(file())->keys(), std::vector<std::string>{"stars"});
}

TEST_F(StoreSqliteTest, SetSurvivesTheProcessBeingKilledRightAfter) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens a connection of its own, because SQLite connections must not be carried
        // across a fork. Its reports are dropped, as lines added to the child's copy of the list
        // would not reach the test.
        auto store = SqliteStore::open(file(), [](const std::string&) {});
        store->set_int("coins", 1234);
        // No destructor, no exit handler: whatever set did not commit is lost here.
        std::raise(SIGKILL);
        // Reached only if the signal did not end the process. The parent's check for death by
        // SIGKILL then fails.
        std::_Exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(open(file())->get_int("coins"), 1234);
    EXPECT_THAT(reports, testing::IsEmpty());
}

TEST_F(StoreSqliteTest, FileAndNewFoldersArePrivateWhateverTheUmask) {
    // A folder that already existed (the user's data directory) is not ours to change.
    fs::permissions(dir, fs::perms(0755));
    // 022 is the usual mask; 0277 would also strip the owner's own write bits from a default mode.
    for (const mode_t mask : {mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        const fs::path top = dir / ("umask" + std::to_string(mask));
        const fs::path nested = top / "sports_game" / "progress.db";
        // The mask belongs to the whole process, so it is put back right after the open. With 0277
        // a file asked for as 0666 would come out as 0400 and a folder asked for as 0777 as 0500,
        // in which nothing could be created, so the store cannot rely on default modes.
        const mode_t previous = ::umask(mask);
        auto store = open(nested);
        ::umask(previous);
        store->set_int("coins", 1);
        EXPECT_EQ(mode_of(nested), 0600u);
        EXPECT_EQ(mode_of(top), 0700u);
        EXPECT_EQ(mode_of(top / "sports_game"), 0700u);
    }
    EXPECT_EQ(mode_of(dir), 0755u);
    EXPECT_THAT(reports, testing::IsEmpty());
}

TEST_F(StoreSqliteTest, ExistingFileIsMadePrivateOnOpen) {
    // The temporary store closes here and leaves a valid file, whose mode is then loosened from
    // outside.
    open(file())->set_int("coins", 8);
    fs::permissions(file(), fs::perms(0644));
    auto store = open(file());
    // Checked before any set is made, so it is the open alone that tightens the mode.
    EXPECT_EQ(mode_of(file()), 0600u);
    EXPECT_EQ(store->get_int("coins"), 8);
    EXPECT_THAT(reports, testing::IsEmpty());
}

TEST_F(StoreSqliteTest, EmptyFileIsAFreshStoreNotDamage) {
    // What a crash between creating the file and writing its schema leaves behind.
    write_bytes(file(), "");
    auto store = open(file());
    store->set_int("coins", 3);
    // Read through a second connection while the first store is still open, so the value must
    // already have been committed.
    EXPECT_EQ(open(file())->get_int("coins"), 3);
    EXPECT_FALSE(fs::exists(dir / "progress.db.damaged-1"));
    EXPECT_THAT(reports, testing::IsEmpty());
}

TEST_F(StoreSqliteTest, OpeningWithoutAReportCallbackIsRefused) {
    // An empty callback is refused at the open and not at the first fault, when there would be
    // nobody to tell.
    EXPECT_THROW(SqliteStore::open(file(), {}), engine::EngineError);
}

// ---------------------------------------------------------------------------------------------
// Damaged files are kept aside untouched and the game goes on with a fresh store.

struct DamageCase {
    const char* name;
    // Puts the damaged file at the given path; nothing is there beforehand.
    std::function<void(const fs::path&)> make;
};

// Gives the first column of the first row, or -1 when opening, preparing or stepping fails or
// there is no row. The values the tests expect are zero or more, so a failure cannot pass for one.
// The statement is finalised before the close, which would otherwise be refused as busy.
long long query_int(const fs::path& file, const std::string& sql) {
    sqlite3* database = nullptr;
    sqlite3_stmt* statement = nullptr;
    long long result = -1;
    if (sqlite3_open(file.c_str(), &database) == SQLITE_OK &&
        sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return result;
}

// A store with enough entries for multi-page trees, then the root page of `object` overwritten.
// The key index is the case only the integrity check sees: scanning the table still works.
void corrupt_root_page(const fs::path& file, const std::string& object) {
    run_sql(file, std::string(prefs_schema) +
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                      " INSERT INTO prefs SELECT 'key' || i, i FROM n;");
    const long long page_size = query_int(file, "PRAGMA page_size");
    const long long root =
        query_int(file, "SELECT rootpage FROM sqlite_master WHERE name = '" + object + "'");
    // Page 1 holds the file header and the schema, so a root there would mean another kind of
    // damage. The -1 of a failed query stops here too.
    ASSERT_GT(root, 1);
    std::string bytes = read_bytes(file);
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(root * page_size));
    // SQLite counts pages from 1, hence the root - 1: with pages of 4096 bytes, page 3 starts at
    // byte 8192. Exactly one page is replaced, so the file keeps its length.
    bytes.replace(static_cast<std::size_t>((root - 1) * page_size), static_cast<std::size_t>(page_size),
                  static_cast<std::size_t>(page_size), '\xab');
    write_bytes(file, bytes);
}

// The last two cases are sound SQLite files. They count as damage because the prefs table is
// absent or has other columns than the store's.
const DamageCase damage_cases[] = {
    {"GarbageBytes",
     [](const fs::path& f) { write_bytes(f, std::string("not a database\n\x00\x01\xff", 18)); }},
    {"HeaderThenGarbage",
     [](const fs::path& f) {
         // These 16 bytes, the closing zero included, are what a SQLite file starts with, so the
         // file looks like a database until the rest of its header is read.
         write_bytes(f, std::string("SQLite format 3\0", 16) + std::string(5000, '\x5a'));
     }},
    {"CorruptTablePage", [](const fs::path& f) { corrupt_root_page(f, "prefs"); }},
    {"CorruptIndexPage", [](const fs::path& f) { corrupt_root_page(f, "sqlite_autoindex_prefs_1"); }},
    {"ForeignDatabase",
     [](const fs::path& f) {
         run_sql(f, "CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('x');");
     }},
    {"PrefsWithOtherColumns",
     [](const fs::path& f) { run_sql(f, "CREATE TABLE prefs(key TEXT, value TEXT);"); }},
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class StoreDamagedFileTest : public StoreFileTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamagedFileTest, IsKeptAsideAndAFreshStoreTakesOver) {
    GetParam().make(file());
    // Taken after the damage and before the open, so the copy set aside can be compared byte for
    // byte.
    const std::string damaged = read_bytes(file());
    const fs::path kept = dir / "progress.db.damaged-1";

    auto store = open(file());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0], HasSubstr(file().string()));
    EXPECT_THAT(reports[0], HasSubstr(kept.string()));
    // The log takes one line per report, so SQLite's own message must not bring a line break with
    // it.
    EXPECT_THAT(reports[0], Not(HasSubstr("\n")));
    EXPECT_EQ(read_bytes(kept), damaged);

    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->keys().empty());
    EXPECT_EQ(store->get_int("coins"), 0);
    store->set_int("coins", 12);
    // Closes the store, so the 12 read next has to come from the file. The report count after it
    // shows that the fresh file is not taken for damage in its turn.
    store.reset();
    EXPECT_EQ(open(file())->get_int("coins"), 12) << "the fresh file is a working store";
    EXPECT_EQ(reports.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(, StoreDamagedFileTest, testing::ValuesIn(damage_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreSqliteTest, SecondDamagedFileIsKeptUnderItsOwnName) {
    const fs::path first_kept = dir / "progress.db.damaged-1";
    const fs::path second_kept = dir / "progress.db.damaged-2";
    write_bytes(file(), "first garbage");
    // The returned store is dropped at once: opening alone is what moves the damaged file aside
    // and makes a fresh one.
    open(file());
    write_bytes(file(), "second garbage");
    open(file());

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_THAT(reports[1], HasSubstr(second_kept.string()));
    // The second round had to choose the next free number; reusing the first would have
    // overwritten the earlier copy.
    EXPECT_EQ(read_bytes(first_kept), "first garbage");
    EXPECT_EQ(read_bytes(second_kept), "second garbage");
}

TEST_F(StoreSqliteTest, NoUsableFileFallsBackToMemory) {
    write_bytes(dir / "blocker", "a file where a folder should be");
    // In the first path the parent is a plain file, in the second a folder would have to be made
    // below a plain file, and the third names no file at all.
    const fs::path unusable[] = {dir / "blocker" / "progress.db", dir / "blocker" / "deeper" / "progress.db",
                                 fs::path()};
    for (const auto& path : unusable) {
        SCOPED_TRACE(path);
        reports.clear();
        auto store = open(path);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_THAT(reports[0], HasSubstr(path.string()));
        EXPECT_THAT(reports[0], HasSubstr("memory"));
        EXPECT_FALSE(store->persistent());
        store->set_int("coins", 5);
        EXPECT_EQ(store->get_int("coins"), 5);
        EXPECT_EQ(store->keys(), std::vector<std::string>{"coins"});
        // The fallback is told once, at the open; the set and the reads after it add no further
        // lines.
        EXPECT_EQ(reports.size(), 1u);
    }
    EXPECT_EQ(read_bytes(dir / "blocker"), "a file where a folder should be");
}

// ---------------------------------------------------------------------------------------------
// Faults after a good open are reported, never thrown, and reads give 0.

TEST_F(StoreSqliteTest, LostTableIsReportedOnceAndTheSessionKeepsItsValues) {
    auto store = open(file());
    store->set_int("coins", 5);
    ASSERT_EQ(store->get_int("coins"), 5);
    // The table goes through another connection while the store is open, so the store meets the
    // loss at its next statement and not at an open.
    run_sql(file(), "DROP TABLE prefs;");

    EXPECT_EQ(store->get_int("coins"), 5) << "the last value this run saw";
    EXPECT_EQ(store->get_int("coins"), 5);
    store->set_int("line\nbreak", 6);
    store->set_int("stars", 1);
    EXPECT_EQ(store->get_int("line\nbreak"), 6);
    EXPECT_EQ(store->get_int("stars"), 1);
    // Two of these keys were set after the table had gone, so the list has to come from what the
    // store keeps in memory.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"coins", "line\nbreak", "stars"}));
    store->clear();
    EXPECT_EQ(store->get_int("stars"), 0);
    EXPECT_TRUE(store->keys().empty());

    // One line for the reads, one for the saves, one for the listing: a fault met every frame
    // must not flood the log.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_THAT(reports[0], HasSubstr("\"coins\""));
    // The line break in the key is written out as \x0a, so a key cannot split a report into two
    // lines.
    EXPECT_THAT(reports[1], HasSubstr("line\\x0abreak"));
    EXPECT_THAT(reports[1], HasSubstr("kept in memory"));
    for (const auto& line : reports) {
        EXPECT_THAT(line, HasSubstr(file().string()));
        EXPECT_THAT(line, Not(HasSubstr("\n")));
    }
}

TEST_F(StoreSqliteTest, ValueChangedBehindItsBackToNonIntegerReadsZero) {
    auto store = open(file());
    store->set_int("coins", 5);
    store->set_int("stars", 2);
    // These are pieces of SQL, quotes included. 4294967296 is 2 to the power of 32, an integer
    // that does not fit 32 bits; cut down it would also give 0, so only the report shows it was
    // noticed. The other two stay text and a fraction even in an INTEGER column.
    const char* bad_values[] = {"4294967296", "'lots'", "2.5"};
    for (const char* bad : bad_values) {
        SCOPED_TRACE(bad);
        // The list starts empty for each value, so each of them must be reported afresh although
        // the key is the same.
        reports.clear();
        run_sql(file(), std::string("UPDATE prefs SET value = ") + bad + " WHERE key = 'coins';");
        EXPECT_EQ(store->get_int("coins"), 0);
        // The fault concerns one key; its neighbour still reads its stored value.
        EXPECT_EQ(store->get_int("stars"), 2);
        EXPECT_EQ(store->get_int("coins"), 0);
        ASSERT_EQ(reports.size(), 1u) << "told once however often it is read";
        EXPECT_THAT(reports[0], HasSubstr("\"coins\""));
    }
}

// ---------------------------------------------------------------------------------------------
// Faults that are not damage. The player's file holds coins 700 and Unlocked_level 2; a game
// session starts in a process of its own (as a second copy of the game would), reads both, earns
// 100 coins, has the fault taken away, then earns 3 stars. Only a damaged database may be renamed.

// A connection of the session's process that holds the file the way another program would.
class Holder {
public:
    // The open transaction is what holds the file: BEGIN EXCLUSIVE shuts others out at once, while
    // BEGIN followed by a SELECT keeps a read lock that lets others read but not finish a save.
    Holder(const fs::path& file, const char* sql) {
        sqlite3_open(file.c_str(), &database_);
        sqlite3_exec(database_, sql, nullptr, nullptr, nullptr);
    }
    // Closing rolls the transaction back and so gives the lock up.
    ~Holder() { sqlite3_close(database_); }
    // A copy would close the same connection a second time.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

private:
    sqlite3* database_ = nullptr;
};

// What the session saw, sent back to the test from its process.
struct Seen {
    // The -1 values below mean that nothing was read, which is how they stay when the path is
    // refused.
    bool refused = false;
    bool persistent = false;
    int coins = -1;
    int unlocked = -1;
    int coins_after_earning = -1;
    std::vector<std::string> reports;
};

using Release = std::function<void()>;

struct FaultCase {
    const char* name;
    bool chosen_path; // given with --store, so a path that is not a progress file is refused
    std::function<void(const fs::path&)> prepare; // before the game starts
    // Sets the fault up and returns the function that takes it away.
    std::function<Release(const fs::path&)> hold; // in the game's process, while it runs
    bool refused;
    int coins_read, unlocked_read;
    // The exact number of reports, while first_report is looked for in the first of them only.
    int report_count;
    const char* first_report; // a part of it; "" with no reports
    // In the file afterwards; nullopt where the path is not a database and must be as it was.
    std::optional<std::tuple<int, int, int>> coins_unlocked_stars;
    std::vector<std::string> files_after;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

void seed_progress(const fs::path& f) {
    run_sql(f, std::string(prefs_schema) + "INSERT INTO prefs VALUES('coins', 700), ('Unlocked_level', 2);");
    // Gives the file the mode the store wants. Otherwise the open would tighten it and the later
    // comparison of the mode before and after would fail.
    fs::permissions(f, fs::perms(0600));
}

Release nothing_held(const fs::path&) {
    return [] {};
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted. The lists in files_after
    // must be written in sorted order too.
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> just_the_file{"progress.db"};

const FaultCase fault_cases[] = {
    {"LockedByAnotherWriter", false, seed_progress,
     [](const fs::path& f) {
         // The session can neither read nor write, so it starts from 0 and earns 100 in memory.
         // Even the stars set after the release stay out of the file, which keeps 700 and 2.
         auto holder = std::make_shared<Holder>(f, "BEGIN EXCLUSIVE");
         // std::function needs something it can copy, so the connection sits in a shared pointer.
         // Resetting the last one closes the connection and lets the file go.
         return Release([holder]() mutable { holder.reset(); });
     },
     false, 0, 0, 1, "cannot be used now", std::tuple{700, 2, 0}, just_the_file},
    {"LockedByAReader", false, seed_progress,
     [](const fs::path& f) {
         // The session reads 700 but cannot commit, so 800 waits in memory. The stars set after
         // the release take the waiting value along, and the file ends with 800, 2 and 3.
         auto holder = std::make_shared<Holder>(f, "BEGIN; SELECT count(*) FROM prefs;");
         return Release([holder]() mutable { holder.reset(); });
     },
     false, 700, 2, 2, "kept in memory and saved again", std::tuple{800, 2, 3}, just_the_file},
    {"TextFileChosen", true, [](const fs::path& f) { write_bytes(f, "my shopping list\n"); }, nothing_held,
     true, 0, 0, 0, "", std::nullopt, just_the_file},
    {"FolderChosen", true, [](const fs::path& f) { fs::create_directory(f); }, nothing_held, true, 0, 0, 0,
     "", std::nullopt, just_the_file},
    {"FifoChosen", true, [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, nothing_held,
     true, 0, 0, 0, "", std::nullopt, just_the_file},
    {"FolderAtTheGamesPath", false, [](const fs::path& f) { fs::create_directory(f); }, nothing_held, false,
     0, 0, 1, "it is a folder", std::nullopt, just_the_file},
    {"FifoAtTheGamesPath", false, [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
     nothing_held, false, 0, 0, 1, "it is a pipe", std::nullopt, just_the_file},
    {"BadValueUnderAUsedKey", false,
     [](const fs::path& f) {
         // Text under coins reads as 0, so earning 100 stores 100 over the bad value, while the
         // level and the stars are saved as usual.
         seed_progress(f);
         run_sql(f, "UPDATE prefs SET value = 'lots' WHERE key = 'coins';");
     },
     nothing_held, false, 0, 2, 1, "\"coins\"", std::tuple{100, 2, 3}, just_the_file},
    {"BadValueUnderAnUnusedKey", false,
     [](const fs::path& f) {
         seed_progress(f);
         // The session asks for neither of these keys, yet both are reported, and the first report
         // names Big although it was inserted second. The player's own values are read and saved
         // normally.
         run_sql(f, "INSERT INTO prefs VALUES('Charlocknew9', 2.5), ('Big', 4294967296);");
     },
     nothing_held, false, 700, 2, 2, "\"Big\"", std::tuple{800, 2, 3}, just_the_file},
    {"ReadOnlyFile", false,
     [](const fs::path& f) {
         // Seeding needs a writable file, so the read-only mode comes second. The session reads
         // 700, but its 100 coins and 3 stars never reach the file.
         seed_progress(f);
         fs::permissions(f, fs::perms(0400));
     },
     nothing_held, false, 700, 2, 1, "is read-only", std::tuple{700, 2, 0}, just_the_file},
    {"FullDisk", false, seed_progress,
     [](const fs::path&) {
         // Any file grown past 1 KiB fails with EFBIG, as on a full disk; the journal already does.
         std::signal(SIGXFSZ, SIG_IGN);
         // With the signal ignored, a write past the limit fails with an error; by default it
         // would end the process. The old limit is read first so that the release can bring it
         // back.
         rlimit limit{};
         ::getrlimit(RLIMIT_FSIZE, &limit);
         // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
         // limit again without special rights.
         const rlimit full{1024, limit.rlim_max};
         ::setrlimit(RLIMIT_FSIZE, &full);
         return Release([limit] { ::setrlimit(RLIMIT_FSIZE, &limit); });
     },
     false, 700, 2, 2, "kept in memory and saved again", std::tuple{800, 2, 3}, just_the_file},
    {"DamagedDatabase",
     false,
     [](const fs::path& f) { write_bytes(f, std::string("SQLite format 3\0", 16) + std::string(5000, 'Z')); },
     nothing_held,
     false,
     0,
     0,
     1,
     "progress.db.damaged-1",
     std::tuple{100, 0, 3},
     {"progress.db", "progress.db.damaged-1"}},
};

// The game's session, in a process of its own: what it saw goes back through a pipe.
Seen play_session(const fs::path& file, const FaultCase& c) {
    // The child writes into channel[1] and the parent reads from channel[0]; each closes the end
    // it does not use. The limits and locks set by hold stay within the child, so the test process
    // is not affected.
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        Seen seen;
        const Release release = c.hold(file);
        std::ostringstream out;
        // The refusal is asked for only when the path was chosen by the player. For the game's own
        // path the store is opened whatever lies there and has to cope.
        if (c.chosen_path && !SqliteStore::refusal(file).empty()) {
            seen.refused = true;
        } else {
            auto store =
                SqliteStore::open(file, [&](const std::string& line) { seen.reports.push_back(line); });
            seen.persistent = store->persistent();
            seen.coins = store->get_int("coins");
            seen.unlocked = store->get_int("Unlocked_level");
            store->set_int("coins", seen.coins + 100);
            // Read while the fault still lasts, so the answer shows that the run sees its own set
            // even if it was not saved.
            seen.coins_after_earning = store->get_int("coins");
            release();
            // This change comes after the release and gives the store its chance to save what it
            // had to keep.
            store->set_int("Stars", 3);
        }
        out << seen.refused << ' ' << seen.persistent << ' ' << seen.coins << ' ' << seen.unlocked << ' '
            << seen.coins_after_earning << '\n';
        for (const auto& line : seen.reports)
            out << line << '\n';
        // The store was closed by the end of the block above, so reports made while closing are
        // included.
        const std::string text = out.str();
        const bool sent = ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // Leaves without running the exit handlers or flushing the buffered output that the child
        // inherited from the test process.
        std::_Exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[4096];
    // The loop ends when the last writing end is closed, which is why the parent closes its own
    // first. Reading comes before waitpid, since a child blocked on a full pipe would never end.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    Seen seen;
    std::istringstream in(text);
    in >> seen.refused >> seen.persistent >> seen.coins >> seen.unlocked >> seen.coins_after_earning;
    // Reading the numbers stops in front of the line break. Without this skip the first report
    // would be an empty line and the count one too high.
    in.ignore(1);
    for (std::string line; std::getline(in, line);)
        seen.reports.push_back(line);
    return seen;
}

class StoreFaultTest : public StoreFileTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(StoreFaultTest, LeavesTheFileAloneAndKeepsThePlayersValues) {
    const FaultCase& c = GetParam();
    c.prepare(file());
    // Only a plain file is read: opening a pipe for reading would block until somebody opened it
    // for writing.
    const std::string bytes_before = fs::is_regular_file(file()) ? read_bytes(file()) : "";
    const auto kind_before = fs::symlink_status(file()).type();
    const auto mode_before = mode_of(file());

    const Seen seen = play_session(file(), c);
    EXPECT_EQ(seen.refused, c.refused);
    if (!c.refused) {
        EXPECT_EQ(seen.coins, c.coins_read);
        EXPECT_EQ(seen.unlocked, c.unlocked_read);
        EXPECT_EQ(seen.coins_after_earning, c.coins_read + 100) << "reads see what this run set";
    }
    ASSERT_EQ(seen.reports.size(), static_cast<std::size_t>(c.report_count))
        << testing::PrintToString(seen.reports);
    if (c.report_count > 0) {
        EXPECT_THAT(seen.reports[0], HasSubstr(c.first_report));
    }

    EXPECT_EQ(names_in(dir), c.files_after);
    EXPECT_EQ(fs::symlink_status(file()).type(), kind_before);
    if (c.coins_unlocked_stars) {
        const auto& [coins, unlocked, stars] = *c.coins_unlocked_stars;
        EXPECT_EQ(query_int(file(), "SELECT value FROM prefs WHERE key = 'coins'"), coins);
        // max over no rows gives NULL, which coalesce turns into 0. A plain select would give no
        // row for a missing key, and query_int would return -1.
        EXPECT_EQ(query_int(file(), "SELECT coalesce(max(value), 0) FROM prefs WHERE key = 'Unlocked_level'"),
                  unlocked);
        EXPECT_EQ(query_int(file(), "SELECT coalesce(max(value), 0) FROM prefs WHERE key = 'Stars'"), stars);
        // Compared only when the file is still the same one; after damage a fresh file with the
        // store's own mode has taken its place.
        if (c.files_after == just_the_file) {
            EXPECT_EQ(mode_of(file()), mode_before);
        }
    } else {
        // A folder or a pipe compares as empty on both sides, so for those it is the check of the
        // file type above that counts.
        EXPECT_EQ(fs::is_regular_file(file()) ? read_bytes(file()) : "", bytes_before);
    }
}

INSTANTIATE_TEST_SUITE_P(, StoreFaultTest, testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Several sets in one commit.

TEST_P(StoreKindTest, ABatchReadsItsOwnSetsAndNests) {
    auto store = make_store(GetParam());
    store->set_int("coins", 100);
    {
        const Store::Batch outer(*store);
        store->set_int("coins", store->get_int("coins") + 500);
        {
            // Ending this inner batch must leave the outer one running; the reads after it are
            // made while the outer batch is still open.
            const Store::Batch inner(*store);
            store->set_int("Unlocked_level", 1);
        }
        EXPECT_EQ(store->get_int("coins"), 600);
        EXPECT_EQ(store->get_int("Unlocked_level"), 1);
        // Capital letters sort before small ones in byte order, so Unlocked_level comes first
        // although it was set later.
        EXPECT_EQ(store->keys(), (std::vector<std::string>{"Unlocked_level", "coins"}));
    }
    EXPECT_EQ(store->get_int("coins"), 600);
    EXPECT_THAT(reports, testing::IsEmpty());
}

TEST_F(StoreSqliteTest, ABatchIsSavedWholeOrNotAtAllWhenTheProcessIsKilled) {
    struct Case {
        const char* name;
        bool batched;
        bool killed_inside; // between the two sets, or after both
        int coins, unlocked;
    };
    const Case cases[] = {
        // What a batch prevents: the reward saved, the unlock lost.
        {"NoBatchKilledBetweenTheSets", false, true, 600, 1},
        {"BatchKilledBetweenTheSets", true, true, 100, 1},
        {"BatchKilledAfterItEnds", true, false, 600, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file());
        // Each of these temporary stores closes at once, so both starting values are in the file
        // before the fork.
        open(file())->set_int("coins", 100);
        open(file())->set_int("Unlocked_level", 1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = SqliteStore::open(file(), [](const std::string&) {});
            // The optional lets one piece of code run with and without a batch, and end it at a
            // chosen point before the process dies.
            std::optional<Store::Batch> batch;
            if (c.batched) batch.emplace(*store);
            store->set_int("coins", 600);
            // Without a batch the 600 has already been committed and survives. Within one it is
            // still pending, so the file keeps 100 and level 1.
            if (c.killed_inside) std::raise(SIGKILL);
            store->set_int("Unlocked_level", 2);
            // Ends the batch and commits both sets together; without a batch the optional is empty
            // and this does nothing.
            batch.reset();
            // No destructor, no exit handler: whatever did not commit is lost here.
            std::raise(SIGKILL);
            std::_Exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Opening the file again also lets SQLite roll back whatever the killed child left half
        // written.
        auto store = open(file());
        EXPECT_EQ(store->get_int("coins"), c.coins);
        EXPECT_EQ(store->get_int("Unlocked_level"), c.unlocked);
    }
    EXPECT_THAT(reports, testing::IsEmpty());
}

TEST_F(StoreSqliteTest, UnsavedChangesGetALastTryWhenTheStoreCloses) {
    open(file())->set_int("coins", 1);
    {
        auto store = open(file());
        {
            // The open read transaction lets the store read but keeps its save from committing, so
            // one key is left unsaved.
            const Holder reader(file(), "BEGIN; SELECT count(*) FROM prefs;");
            store->set_int("coins", 2);
            EXPECT_EQ(store->unsaved(), 1u);
        }
        // The reader has let go by now, but that alone saves nothing: the file still holds 1 until
        // the store makes another try.
        EXPECT_EQ(query_int(file(), "SELECT value FROM prefs WHERE key = 'coins'"), 1);
    }
    EXPECT_EQ(query_int(file(), "SELECT value FROM prefs WHERE key = 'coins'"), 2);
    // One report for the failed save and one for the recovery. The second is made while the store
    // closes, so the callback must still be usable then.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_THAT(reports[0], HasSubstr("cannot save \"coins\" = 2"));
    EXPECT_THAT(reports[1], HasSubstr("works again"));
}

// ---------------------------------------------------------------------------------------------
// Read, change and write back while another program holds the file.

// A second program's connection: it takes the file with `begin`, may change it, and lets go
// (committing what it changed) when told.
class OtherProgram {
public:
    OtherProgram(const fs::path& file, const char* begin) {
        sqlite3_open(file.c_str(), &database_);
        // The lock has to be held for the case to mean anything, so a failed begin is a test
        // failure.
        EXPECT_EQ(sqlite3_exec(database_, begin, nullptr, nullptr, nullptr), SQLITE_OK) << begin;
    }
    // Closing inside a transaction rolls it back, so changes made with run stay only if let_go was
    // called first.
    ~OtherProgram() { sqlite3_close(database_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void run(const char* sql) {
        EXPECT_EQ(sqlite3_exec(database_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    void let_go() { run("COMMIT"); }

private:
    sqlite3* database_ = nullptr;
};

TEST_P(StoreKindTest, AnAdditionIsHeldToItsBoundsAndBadBoundsAreRefused) {
    auto store = make_store(GetParam());
    EXPECT_EQ(store->add_int("coins", 500, INT32_MIN, INT32_MAX), 500) << "a missing key adds to 0";
    // 500 plus INT32_MAX does not fit 32 bits; the sum must stop at the upper bound and not wrap
    // round to a negative value.
    EXPECT_EQ(store->add_int("coins", INT32_MAX, INT32_MIN, INT32_MAX), INT32_MAX);
    EXPECT_EQ(store->add_int("coins", -600, 0, INT32_MAX), INT32_MAX - 600);
    store->set_int("coins", 100);
    // 100 - 240 is -140, below the lowest allowed value, so 0 is stored and returned.
    EXPECT_EQ(store->add_int("coins", -240, 0, INT32_MAX), 0);
    EXPECT_EQ(store->add_int("Unlocked_level", 0, 3, 4), 3) << "delta 0 raises to the lowest";
    EXPECT_EQ(store->add_int("Unlocked_level", 0, 1, 4), 3) << "and never lowers";
    // The lowest value 5 lies above the highest 4. The call throws before it changes anything, so
    // coins still reads 0 below.
    EXPECT_THROW(store->add_int("coins", 1, 5, 4), engine::EngineError);
    EXPECT_EQ(store->get_int("coins"), 0);
    EXPECT_EQ(store->get_int("Unlocked_level"), 3);
    EXPECT_THAT(reports, testing::IsEmpty());
}

TEST_F(StoreSqliteTest, AnAdditionWhileTheFileIsHeldIsMadeOnTheValueTheFileHoldsWhenItIsSaved) {
    struct Case {
        const char* name;
        const char* hold;
        bool read_first; // the key was read this run before the file was held
        bool other_adds; // the other program adds 100 coins of its own before letting go
        bool batched;
    };
    const Case cases[] = {
        // Reads fail too: the value has to come from what the store knew since it opened.
        {"ExclusiveKeyNeverRead", "BEGIN EXCLUSIVE", false, false, false},
        {"ExclusiveKeyRead", "BEGIN EXCLUSIVE", true, false, false},
        {"ExclusiveOtherAdds", "BEGIN EXCLUSIVE", false, true, false},
        {"ExclusiveBatched", "BEGIN EXCLUSIVE", false, true, true},
        // Reads work, the save cannot commit.
        {"Reading", "BEGIN; SELECT count(*) FROM prefs;", false, false, false},
        {"WritingOtherAdds", "BEGIN IMMEDIATE", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file());
        open(file())->set_int("coins", 1234);
        reports.clear();
        {
            auto store = open(file());
            if (c.read_first) {
                EXPECT_EQ(store->get_int("coins"), 1234);
            }
            OtherProgram other(file(), c.hold);
            // The other program's 100 coins are not committed yet, so the store cannot see them
            // while it makes its own addition.
            if (c.other_adds) other.run("UPDATE prefs SET value = value + 100 WHERE key = 'coins'");
            {
                std::optional<Store::Batch> batch;
                if (c.batched) batch.emplace(*store);
                // 1234 + 500 is 1734 in each case, whether the 1234 comes from the file or from
                // what the store knew before.
                EXPECT_EQ(store->add_int("coins", 500, INT32_MIN, INT32_MAX), 1734);
                // Delta 0 with lowest value 1 raises the missing level to 1 and gives the store a
                // second unsaved key.
                store->add_int("Unlocked_level", 0, 1, 4);
            }
            EXPECT_EQ(store->get_int("coins"), 1734) << "what this run knows, never 0 + 500";
            EXPECT_EQ(store->unsaved(), 2u);
            other.let_go();
            EXPECT_EQ(query_int(file(), "SELECT value FROM prefs WHERE key = 'coins'"),
                      c.other_adds ? 1334 : 1234);
            // The next change saves what was kept, on what the file holds by then.
            store->set_int("Stars", 2);
            // What was kept is the addition and not its result: if the other program left 1334,
            // the save gives 1334 + 500 = 1834. Writing the remembered 1734 would have wiped out
            // its 100 coins.
            EXPECT_EQ(store->unsaved(), 0u);
            EXPECT_EQ(store->get_int("coins"), c.other_adds ? 1834 : 1734);
        }
        EXPECT_EQ(query_int(file(), "SELECT value FROM prefs WHERE key = 'coins'"),
                  c.other_adds ? 1834 : 1734);
        EXPECT_EQ(query_int(file(), "SELECT value FROM prefs WHERE key = 'Unlocked_level'"), 1);
        // The report of the failed save quotes the value the run shows, 1734, even where the file
        // later ends at 1834.
        EXPECT_THAT(reports, testing::Contains(HasSubstr("\"coins\" = 1734 in")));
        ASSERT_FALSE(reports.empty());
        EXPECT_THAT(reports.back(), HasSubstr("works again; nothing is lost"));
    }
}

TEST_F(StoreSqliteTest, AnAdditionOnAReadOnlyFileIsKeptInMemoryOnTheStoredValue) {
    open(file())->set_int("coins", 1234);
    // The mode changes while no store is open, so the next open is the one that finds the file
    // read-only.
    ASSERT_EQ(::chmod(file().c_str(), 0400), 0);
    auto store = open(file());
    EXPECT_EQ(store->add_int("coins", 500, INT32_MIN, INT32_MAX), 1734);
    // Adds to the value in memory, 1734 - 240 = 1494, and not to the 1234 in the file.
    EXPECT_EQ(store->add_int("coins", -240, 0, INT32_MAX), 1494);
    EXPECT_EQ(store->get_int("coins"), 1494);
    // The file is made writable again after the additions, and still holds 1234: the change of
    // mode alone does not bring them in.
    ASSERT_EQ(::chmod(file().c_str(), 0600), 0);
    EXPECT_EQ(query_int(file(), "SELECT value FROM prefs WHERE key = 'coins'"), 1234);
    // The whole list is compared, so the two additions after the open must not add lines of their
    // own.
    EXPECT_EQ(reports,
              std::vector<std::string>{"progress store: \"" + file().string() +
                                       "\" is read-only: progress is read from it, but what changes is"
                                       " kept in memory only and is gone when the game closes"});
}

// Copies of the game started together on a store that is not there yet all use the one file that
// gets made, and every coin each of them adds is in it.
TEST_F(StoreSqliteTest, CopiesStartedTogetherShareTheFileTheFirstOneMakes) {
    constexpr int copies = 6;
    constexpr int rounds = 3;
    constexpr int credits = 5;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // The folder goes too, so in each round the copies race to make the folder, the file and
        // its table.
        fs::remove_all(dir / "new");
        const fs::path store_file = dir / "new" / "progress.db";
        // start is the gate that holds the copies back, and told carries their faults to the test.
        int start[2];
        int told[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(told), 0);
        std::vector<pid_t> children;
        for (int n = 0; n < copies; ++n) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(start[1]);
                ::close(told[0]);
                char go = 0;
                // Nothing is ever written to this pipe. The read returns 0 once all writing ends
                // are closed, which is why each copy closes the end it inherited; one left open
                // would hold them all back.
                const bool started = ::read(start[0], &go, 1) == 0;
                std::string lines;
                {
                    auto store = SqliteStore::open(store_file, [&](const std::string& line) {
                        // A busy save is kept and saved later; only falling back to memory is a fault.
                        if (line.find("memory only") != std::string::npos) lines += line + '\n';
                    });
                    // A copy that lost the race must join the file the winner made. Counting in
                    // its own memory would lose its coins.
                    if (!store->persistent()) lines += "in memory\n";
                    for (int i = 0; i < credits; ++i)
                        store->add_int("coins", 1, INT32_MIN, INT32_MAX);
                }
                // The store was closed by the end of the block above and has had its last chance
                // to save. A copy with no faults writes nothing and counts as sent.
                const bool sent = lines.empty() || ::write(told[1], lines.data(), lines.size()) > 0;
                std::_Exit(started && sent ? 0 : 1);
            }
            children.push_back(child);
        }
        ::close(start[0]);
        ::close(told[1]);
        // Closing the pipe lets every copy go at once.
        ::close(start[1]);
        std::string faults;
        char buffer[4096];
        // Ends when the last copy has closed its writing end, so the faults of all of them are
        // gathered before the children are waited for.
        for (ssize_t got; (got = ::read(told[0], buffer, sizeof buffer)) > 0;)
            faults.append(buffer, static_cast<std::size_t>(got));
        ::close(told[0]);
        for (const pid_t child : children) {
            int status = 0;
            EXPECT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_EQ(faults, "");
        // Six copies adding five coins each make 30. Two copies adding to the same old value would
        // lose a coin, and the sum would fall short.
        EXPECT_EQ(query_int(store_file, "SELECT value FROM prefs WHERE key = 'coins'"), copies * credits);
    }
}

// ---------------------------------------------------------------------------------------------
// Where the store lives.

class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        // The value is copied, because the pointer from getenv may no longer be valid once the
        // variable is changed. A variable that was not set leaves saved_ empty.
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    // An empty saved_ unsets the variable, so one that did not exist before the test is gone again
    // afterwards and not left behind as an empty text.
    ~ScopedEnv() { assign(saved_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Changes the environment and not the object, so it can be called on the const guards in the
    // test below.
    void assign(const std::optional<std::string>& value) const {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the test passes string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(StorePathTest, FollowsXdgDataHomeOnlyWhenAbsolute) {
    const ScopedEnv data_home("XDG_DATA_HOME");
    const ScopedEnv home("HOME");
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    // Copied into a path, since getpwuid returns storage that a later call may overwrite.
    const fs::path account_home = account->pw_dir;

    struct Case {
        std::optional<std::string> data_home;
        std::optional<std::string> home;
        fs::path expected;
    };
    // A relative or empty data home counts as not given, and the path is built below HOME. Where
    // HOME is absent or relative too, the home folder from the user's account entry is used.
    const Case cases[] = {
        {"/srv/xdg", "/home/player", "/srv/xdg/sports_game/progress.db"},
        {"relative/xdg", "/home/player", "/home/player/.local/share/sports_game/progress.db"},
        {"", "/home/player", "/home/player/.local/share/sports_game/progress.db"},
        {std::nullopt, "/home/player", "/home/player/.local/share/sports_game/progress.db"},
        {std::nullopt, std::nullopt, account_home / ".local/share/sports_game/progress.db"},
        {std::nullopt, "relative/home", account_home / ".local/share/sports_game/progress.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.data_home) + " / " + testing::PrintToString(c.home));
        // Both variables are set anew for each case, so default_store_path has to read the
        // environment at each call and cannot keep an earlier answer.
        data_home.assign(c.data_home);
        home.assign(c.home);
        EXPECT_EQ(engine::default_store_path(), c.expected);
    }
}

} // namespace
