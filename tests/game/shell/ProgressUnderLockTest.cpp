/*
 * Checks that coins and unlocks changed while another SQLite connection holds the progress file
 * end up in that file together with the other side's change. Each run seeds a file, opens a fresh
 * store on it, starts a scene, and operates the game while OtherProgram has its transaction open.
 * After the commit the store is closed, and the file is read back directly. The store's report
 * lines, gathered by the fixture, must tell of the failed save and then of the recovery.
 */
#include "engine/io/SceneManager.h"
#include "engine/store/SqliteStore.h"
#include "game/ads/ADNETCALL.h"
#include "game/level/Ui_Manager.h"
#include "tests/game/selection/SelectionFixture.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The paths given to Ui_Manager name objects of this same scene, so renaming an object here means
// changing its path too.
const char* const kHudScene = R"({"objects": [
    {"name": "HUD", "components": [{"type": "Ui_Manager", "levelfailed": "/Failed", "YouWin": "/Win",
        "Loading": "/Loading", "controls": "/Controls", "Stars": ["/Win/Star1", "/Win/Star2", "/Win/Star3"],
        "Reward_Text": "/Win/Reward", "loadingText": "/Loading/Label", "Loading_Slider": "/Loading/Slider"}]},
    {"name": "Controls"},
    {"name": "Failed", "active": false},
    {"name": "Win", "active": false, "children": [
        {"name": "Star1", "active": false}, {"name": "Star2", "active": false}, {"name": "Star3", "active": false},
        {"name": "Reward", "components": [{"type": "Text", "text": "Rewarded   Coins  :  500"}]}]},
    {"name": "Loading", "active": false, "children": [
        {"name": "Slider", "components": [{"type": "Slider"}]},
        {"name": "Label", "components": [{"type": "Text", "text": "-"}]}]}]})";

const char* const kOfferScene = R"({"objects": [
    {"name": "Ad", "components": [{"type": "ADNETCALL", "Coins_text": "/Label"}]},
    {"name": "Label", "components": [{"type": "Text", "text": "-"}]}]})";

// Another program that takes the file, and may change it, while the game reads, changes and
// writes back.
class OtherProgram {
public:
    explicit OtherProgram(const fs::path& file) {
        sqlite3_open(file.c_str(), &database_);
        // EXCLUSIVE takes the lock at once instead of at the first write, so the file is held even
        // in the runs where the other program changes nothing.
        run("BEGIN EXCLUSIVE");
    }
    // Closing rolls back a transaction still open, so the added coins last only if COMMIT ran
    // before.
    ~OtherProgram() { sqlite3_close(database_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void run(const char* sql) {
        EXPECT_EQ(sqlite3_exec(database_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

private:
    sqlite3* database_ = nullptr;
};

// Reads through a connection of its own, so the result is what the file holds and not what a store
// keeps in memory. A missing key gives 0, the same as a stored 0.
int stored_in(const fs::path& file, const std::string& key) {
    sqlite3* database = nullptr;
    sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(database, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr);
    sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const int value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : 0;
    sqlite3_finalize(select);
    sqlite3_close(database);
    return value;
}

class ProgressUnderLockTest : public selection_test::SelectionFixture {
protected:
    ProgressUnderLockTest() {
        std::string pattern = (fs::temp_directory_path() / "held_store_XXXXXX").string();
        // mkdtemp writes the final name over the XXXXXX in place, which is why the pattern is a
        // mutable string.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
    }
    ~ProgressUnderLockTest() override {
        // A test left early by an exception has already destroyed its local store, so the world
        // must drop its pointer here.
        world.set_store(nullptr);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::unique_ptr<engine::SqliteStore> open_store() {
        // The callback holds this fixture, so a store must not outlive it.
        return engine::SqliteStore::open(file(),
                                         [this](const std::string& line) { reports.push_back(line); });
    }
    fs::path file() const { return dir / "progress.db"; }

    fs::path dir;
    std::vector<std::string> reports;
};

// Each operation that reads a value, changes it and writes it back runs while another program
// holds the file beyond the store's wait; that program adds 100 coins of its own or not. The
// store holds coins 1234 from an earlier run that this run has not read yet when the scene
// starts without a coin label. Once the other program lets go, the next save (here the store
// closing) finds both changes in the file.
TEST_F(ProgressUnderLockTest, AReadChangeWriteOperationWhileTheFileIsHeldLosesNothing) {
    struct Case {
        const char* name;
        // The table only holds these calls; they run in the loop, once the case's store is
        // attached.
        std::function<void()> open_scene;
        std::function<void()> operate;
        int coins_added;
        // With the value 0, as in FreeCoins and DoubleReward, the case checks instead that no
        // level was unlocked.
        const char* other_key; // the key the operation writes besides the coins, and its value
        int other_value;
    };
    const Case cases[] = {
        {"FreeCoins", [this] { open({}); }, [this] { controller().Add_Cash(); }, 200, "Unlocked_level", 0},
        {"Purchase", [this] { open({}); },
         [this] {
             select(1);
             carousel().Purchase_Player();
         },
         -500, "Leo", 1},
        {"OfferButton", [this] { build(kOfferScene); },
         [this] { component<game::ADNETCALL>("/Ad").buychar2(); }, -240, "Charlocknew1", 1},
        {"RewardAndUnlock",
         [this] {
             world.scenes().load_now("Next");
             build(kHudScene);
         },
         [this] { component<game::Ui_Manager>("/HUD").ActivityComplete(); }, 500, "Unlocked_level", 1},
        {"DoubleReward",
         [this] {
             world.scenes().load_now("Next");
             build(kHudScene);
         },
         [this] { component<game::Ui_Manager>("/HUD").Double_Reward(); }, 500, "Unlocked_level", 0},
    };
    for (const Case& c : cases) {
        for (const bool other_adds : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (other_adds ? ", the other program adds 100" : ""));
            fs::remove(file());
            // This temporary store closes at the end of the statement, before the second one opens
            // the file. What it reported is then cleared, so the checks below see only the second
            // store's lines.
            open_store()->set_int("coins", 1234);
            reports.clear();
            auto store = open_store();
            world.set_store(store.get());
            world.clear_scene();
            c.open_scene();
            frames(1);
            {
                OtherProgram other(file());
                if (other_adds) other.run("UPDATE prefs SET value = value + 100 WHERE key = 'coins'");
                c.operate();
                // The game cannot see the uncommitted 100, so both runs of Purchase expect 1234 -
                // 500 = 734 here.
                EXPECT_EQ(world.store().get_int("coins"), 1234 + c.coins_added) << "never 0 plus the change";
                EXPECT_EQ(world.store().get_int(c.other_key), c.other_value);
                other.run("COMMIT");
            }
            // The order matters: the scene goes while its store is still attached, the world drops
            // its pointer, and only then is the store destroyed, which makes the last save.
            world.clear_scene();
            world.set_store(nullptr);
            store.reset();
            // For Purchase the file must hold 734, or 834 when the other program added its 100.
            // Writing back the plain 734 would lose that change.
            EXPECT_EQ(stored_in(file(), "coins"), 1234 + c.coins_added + (other_adds ? 100 : 0));
            EXPECT_EQ(stored_in(file(), c.other_key), c.other_value);
            EXPECT_THAT(reports, testing::Contains(testing::HasSubstr("cannot save")));
            // Fatal, unlike the check above, because back() on an empty vector is undefined.
            ASSERT_FALSE(reports.empty());
            EXPECT_THAT(reports.back(), testing::HasSubstr("works again; nothing is lost"));
        }
    }
}

} // namespace
