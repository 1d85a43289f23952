#include "engine/core/Error.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StorePath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    const int ran =
        opened == SQLITE_OK ? sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error) : opened;
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(database);
    ASSERT_EQ(ran, SQLITE_OK) << message;
}

unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

constexpr const char* prefs_schema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";

enum class Kind { Memory, Sqlite };

std::string kind_name(Kind kind) {
    return kind == Kind::Memory ? "Memory" : "Sqlite";
}

void PrintTo(Kind kind, std::ostream* out) {
    *out << kind_name(kind);
}

class StoreFileTest : public testing::Test {
protected:
    StoreFileTest() {
        std::string pattern = (fs::temp_directory_path() / "store_test_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
    }
    ~StoreFileTest() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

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

struct BehaviourCase {
    const char* name;
    std::vector<Entry> sets;
    std::vector<Entry> reads; // expected values, keys never set included
};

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
    EXPECT_THAT(reports, testing::IsEmpty());
}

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
    EXPECT_EQ(store->keys(), std::vector<std::string>{"stars"});
    EXPECT_THAT(reports, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, StoreKindTest, testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const auto& info) { return kind_name(info.param); });

// ---------------------------------------------------------------------------------------------
// The file behind the SQLite store.

class StoreSqliteReopenTest : public StoreFileTest, public testing::WithParamInterface<BehaviourCase> {};

TEST_P(StoreSqliteReopenTest, ValuesSurviveClosingAndOpeningAgain) {
    set_all(*open(file()), GetParam());
    auto reopened = open(file());
    ASSERT_TRUE(reopened->persistent());
    expect_contents(*reopened, GetParam());
    EXPECT_THAT(reports, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, StoreSqliteReopenTest, testing::ValuesIn(behaviour_cases),
                         [](const auto& info) { return std::string(info.param.name); });

using StoreSqliteTest = StoreFileTest;

TEST_F(StoreSqliteTest, ClearIsKeptAfterReopen) {
    {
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
        auto store = SqliteStore::open(file(), [](const std::string&) {});
        store->set_int("coins", 1234);
        // No destructor, no exit handler: whatever set did not commit is lost here.
        std::raise(SIGKILL);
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
    open(file())->set_int("coins", 8);
    fs::permissions(file(), fs::perms(0644));
    auto store = open(file());
    EXPECT_EQ(mode_of(file()), 0600u);
    EXPECT_EQ(store->get_int("coins"), 8);
    EXPECT_THAT(reports, testing::IsEmpty());
}

TEST_F(StoreSqliteTest, EmptyFileIsAFreshStoreNotDamage) {
    // What a crash between creating the file and writing its schema leaves behind.
    write_bytes(file(), "");
    auto store = open(file());
    store->set_int("coins", 3);
    EXPECT_EQ(open(file())->get_int("coins"), 3);
    EXPECT_FALSE(fs::exists(dir / "progress.db.damaged-1"));
    EXPECT_THAT(reports, testing::IsEmpty());
}

TEST_F(StoreSqliteTest, OpeningWithoutAReportCallbackIsRefused) {
    EXPECT_THROW(SqliteStore::open(file(), {}), engine::EngineError);
}

// ---------------------------------------------------------------------------------------------
// Damaged files are kept aside untouched and the game goes on with a fresh store.

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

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
    ASSERT_GT(root, 1);
    std::string bytes = read_bytes(file);
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(root * page_size));
    bytes.replace(static_cast<std::size_t>((root - 1) * page_size), static_cast<std::size_t>(page_size),
                  static_cast<std::size_t>(page_size), '\xab');
    write_bytes(file, bytes);
}

const DamageCase damage_cases[] = {
    {"GarbageBytes",
     [](const fs::path& f) { write_bytes(f, std::string("not a database\n\x00\x01\xff", 18)); }},
    {"HeaderThenGarbage",
     [](const fs::path& f) {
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
    {"ValueBeyond32Bits",
     [](const fs::path& f) {
         run_sql(f, std::string(prefs_schema) + "INSERT INTO prefs VALUES('coins', 4294967296);");
     }},
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class StoreDamagedFileTest : public StoreFileTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamagedFileTest, IsKeptAsideAndAFreshStoreTakesOver) {
    GetParam().make(file());
    const std::string damaged = read_bytes(file());
    const fs::path kept = dir / "progress.db.damaged-1";

    auto store = open(file());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0], HasSubstr(file().string()));
    EXPECT_THAT(reports[0], HasSubstr(kept.string()));
    EXPECT_THAT(reports[0], Not(HasSubstr("\n")));
    EXPECT_EQ(read_bytes(kept), damaged);

    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->keys().empty());
    EXPECT_EQ(store->get_int("coins"), 0);
    store->set_int("coins", 12);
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
    open(file());
    write_bytes(file(), "second garbage");
    open(file());

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_THAT(reports[1], HasSubstr(second_kept.string()));
    EXPECT_EQ(read_bytes(first_kept), "first garbage");
    EXPECT_EQ(read_bytes(second_kept), "second garbage");
}

TEST_F(StoreSqliteTest, NoUsableFileFallsBackToMemory) {
    write_bytes(dir / "blocker", "a file where a folder should be");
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
        EXPECT_EQ(reports.size(), 1u);
    }
    EXPECT_EQ(read_bytes(dir / "blocker"), "a file where a folder should be");
}

// ---------------------------------------------------------------------------------------------
// Faults after a good open are reported, never thrown, and reads give 0.

TEST_F(StoreSqliteTest, LostTableIsReportedOnEveryCallAndReadsZero) {
    auto store = open(file());
    store->set_int("coins", 5);
    ASSERT_EQ(store->get_int("coins"), 5);
    run_sql(file(), "DROP TABLE prefs;");

    EXPECT_EQ(store->get_int("coins"), 0);
    store->set_int("line\nbreak", 6);
    EXPECT_TRUE(store->keys().empty());
    store->clear();

    ASSERT_EQ(reports.size(), 4u);
    EXPECT_THAT(reports[0], HasSubstr("\"coins\""));
    EXPECT_THAT(reports[1], HasSubstr("line\\x0abreak"));
    for (const auto& line : reports) {
        EXPECT_THAT(line, HasSubstr(file().string()));
        EXPECT_THAT(line, Not(HasSubstr("\n")));
    }
}

TEST_F(StoreSqliteTest, ValueChangedBehindItsBackToNonIntegerReadsZero) {
    auto store = open(file());
    store->set_int("coins", 5);
    store->set_int("stars", 2);
    const char* bad_values[] = {"4294967296", "'lots'", "2.5"};
    for (const char* bad : bad_values) {
        SCOPED_TRACE(bad);
        reports.clear();
        run_sql(file(), std::string("UPDATE prefs SET value = ") + bad + " WHERE key = 'coins';");
        EXPECT_EQ(store->get_int("coins"), 0);
        EXPECT_EQ(store->get_int("stars"), 2);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_THAT(reports[0], HasSubstr("\"coins\""));
    }
}

// ---------------------------------------------------------------------------------------------
// Where the store lives.

class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~ScopedEnv() { assign(saved_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void assign(const std::optional<std::string>& value) const {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(StorePathTest, FollowsXdgDataHomeOnlyWhenAbsolute) {
    const ScopedEnv data_home("XDG_DATA_HOME");
    const ScopedEnv home("HOME");
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const fs::path account_home = account->pw_dir;

    struct Case {
        std::optional<std::string> data_home;
        std::optional<std::string> home;
        fs::path expected;
    };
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
        data_home.assign(c.data_home);
        home.assign(c.home);
        EXPECT_EQ(engine::default_store_path(), c.expected);
    }
}

} // namespace
