/*
 * Drives Ui_Manager through a small HUD scene and checks what it stores, shows and loads. The
 * tests write progress to the store, start a level, call the HUD's methods as its buttons and
 * activities would, then step frames and look at panels, labels and the time scale. Two waits
 * shape the frame counts at 60 frames a second: a result panel opens and freezes time after 60
 * frames, and a way out begins its load after 90. The store outlives the scene, so keys are set
 * before the level starts and can be read after it is gone.
 */
#include "engine/services/BuildSettings.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Services.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/level/Ui_Manager.h"
#include "tests/game/GameFixture.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The HUD with three star objects on its level-passed panel, and the loading panel it leaves through.
const char* const kHudScene = R"({"objects": [
    {"name": "HUD", "components": [{"type": "Ui_Manager", "levelfailed": "/Failed", "YouWin": "/Win",
        "Loading": "/Loading", "controls": "/Controls", "Stars": ["/Win/Star1", "/Win/Star2", "/Win/Star3"],
        "Reward_Text": "/Win/Reward", "loadingText": "/Loading/Label", "Loading_Slider": "/Loading/Slider",
        "Final_Call": "/Call", "Tally_Text": "/Failed/Tally", "Score_Line": "/Win/Score"}]},
    {"name": "Controls"},
    {"name": "Call", "active": false, "components": [{"type": "Text", "text": "TIME'S UP"}]},
    {"name": "Failed", "active": false, "children": [{"name": "Tally", "components": [{"type": "Text"}]}]},
    {"name": "Win", "active": false, "children": [
        {"name": "Star1", "active": false}, {"name": "Star2", "active": false}, {"name": "Star3", "active": false},
        {"name": "Reward", "components": [{"type": "Text", "text": "Rewarded   Coins  :  500"}]},
        {"name": "Score", "components": [{"type": "Text"}]}]},
    {"name": "Loading", "active": false, "children": [
        {"name": "Slider", "components": [{"type": "Slider"}]},
        {"name": "Label", "components": [{"type": "Text", "text": "-"}]}]}]})";

class UiManagerTest : public game_test::GameFixture {
protected:
    // A fresh level each time: a scene named "Next" holding the HUD, started by its first frame.
    game::Ui_Manager& start_level() {
        // Loading first clears away the scene of the case before, with its open panels and running
        // routines. The HUD returned belongs to this scene alone, so a loop has to fetch it again
        // for each case.
        world.scenes().load_now("Next");
        build(kHudScene);
        frames(1);
        return component<game::Ui_Manager>("/HUD");
    }
    engine::Store& store() { return world.store(); }
    // Counts by active_self, because the stars are switched on while the Win panel above them is
    // still inactive; a test of activity in the scene would give 0 until the panel opens.
    int stars_shown() {
        int n = 0;
        for (const char* s : {"/Win/Star1", "/Win/Star2", "/Win/Star3"})
            n += at(s).active_self() ? 1 : 0;
        return n;
    }
    // Reads "-" until the load begins and a percentage from then on. The label goes with the
    // scene, so it can't be read once the next one is in.
    std::string loading_label() { return component<engine::Text>("/Loading/Label").text; }
};

TEST_F(UiManagerTest, PassingALevelPaysAndOpensTheNextOnlyFromTheHighestUnlocked) {
    // Passing level 2 with 2 unlocked opens 3, while passing level 1 with 3 unlocked opens
    // nothing. Level 4 is the last, so 4 stays 4.
    const struct {
        int level, unlocked, unlocked_after;
    } cases[] = {
        {2, 2, 3},
        {1, 3, 3},
        {4, 4, 4},
        {0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", unlocked " + std::to_string(c.unlocked));
        store().set_int("Level", c.level);
        store().set_int("Unlocked_level", c.unlocked);
        store().set_int("coins", 120);
        start_level().ActivityComplete();
        // Written at once, before the panel: leaving during the delay keeps them.
        EXPECT_EQ(store().get_int("coins"), 620);
        // "Level" itself must not move on a pass; the way out taken afterwards decides it.
        EXPECT_EQ(store().get_int("Unlocked_level"), c.unlocked_after);
        EXPECT_EQ(store().get_int("Level"), c.level);
        EXPECT_FALSE(at("/Controls").active_self());
    }
}

TEST_F(UiManagerTest, NextGoesOnByOneAndAfterTheLastLevelToAnyLevel) {
    auto& hud = start_level();
    store().set_int("Level", 3);
    hud.Next_Button();
    EXPECT_EQ(store().get_int("Level"), 4);

    std::set<int> reached;
    // After the last level the next one is drawn from the world's random source. Reseeding makes
    // each draw repeatable, and "Level" is put back to 4 because the button overwrites it. The
    // exact set below proves both that no draw leaves 0 to 4 and that each level can come up.
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        world.random().reseed(seed);
        store().set_int("Level", 4);
        hud.Next_Button();
        reached.insert(store().get_int("Level"));
    }
    EXPECT_EQ(reached, (std::set<int>{0, 1, 2, 3, 4}));
}

// Skipping unlocks as a pass does but must not pay, so the coins stay at 0.
TEST_F(UiManagerTest, SkipOpensAndStartsTheNextLevelWithoutCoins) {
    store().set_int("Level", 0);
    store().set_int("Unlocked_level", 0);
    start_level().SkipBtn();
    EXPECT_EQ(store().get_int("Unlocked_level"), 1);
    EXPECT_EQ(store().get_int("Level"), 1);
    EXPECT_EQ(store().get_int("coins"), 0);
    // Two seconds: 90 frames of waiting and 30 for the load itself.
    frames(120);
    EXPECT_EQ(world.scenes().active_scene(), "Gameplay");
    // Finding an object that the HUD scene lacks shows that the new scene was built, not just that
    // the active name changed.
    EXPECT_NE(world.find_path("/Gameplay_Arrived"), nullptr);
}

TEST_F(UiManagerTest, LevelPassedShowsTheStoredStarsButNeverMoreThanItHasAndThenThePanel) {
    // Out of 0 to 3 (a hand-edited file) the value is clamped and that is logged once.
    const struct {
        int stored, shown;
        const char* logged;
    } cases[] = {{0, 0, nullptr},
                 {3, 3, nullptr},
                 {4, 3, "progress: stored \"Stars\" = 4 is outside 0 to 3; it reads as 3"},
                 {-2, 0, "progress: stored \"Stars\" = -2 is outside 0 to 3; it reads as 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Stars " + std::to_string(c.stored));
        // Drops the lines of earlier cases, so that what is read below belongs to this pass alone.
        world.log().take_unread();
        store().set_int("Stars", c.stored);
        start_level().ActivityComplete();
        EXPECT_EQ(stars_shown(), c.shown);
        // Frame 59 is the last before the panel, frame 60 opens it. Time still runs up to then and
        // is stopped together with the panel's opening.
        frames(59);
        EXPECT_FALSE(at("/Win").active_self());
        EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
        frames(1);
        EXPECT_TRUE(at("/Win").active_self());
        EXPECT_FLOAT_EQ(world.time().scale(), 0.0f);
        EXPECT_FALSE(at("/Failed").active_self());
        // The offline ad service answers the start's interstitial request; nothing else is said.
        std::vector<std::string> logged = world.log().take_unread();
        // Lines of the ad service are taken out first, so the comparison also fails on a clamping
        // message that is missing, repeated or unexpected.
        std::erase_if(logged, [](const std::string& line) { return line.rfind("ads: ", 0) == 0; });
        if (c.logged)
            EXPECT_EQ(logged, std::vector<std::string>{c.logged});
        else
            EXPECT_TRUE(logged.empty()) << logged.front();
        // Clamping happens on reading only: a stored 4 shows three stars and is still 4
        // afterwards.
        EXPECT_EQ(store().get_int("Stars"), c.stored) << "the stored value is left alone";
    }
}

// Remembers the order of sets and batch edges, to see which sets are saved together.
class RecordingStore : public engine::MemoryStore {
public:
    std::vector<std::string> events;
    void set_int(const std::string& key, std::int32_t value) override {
        events.push_back(key + "=" + std::to_string(value));
        MemoryStore::set_int(key, value);
    }
    // Records the balance that results, not the delta, so a credit of 500 on 40 appears as
    // "coins=540", in the same form as a plain set.
    std::int32_t add_int(const std::string& key, std::int32_t delta, std::int32_t low,
                         std::int32_t high) override {
        const std::int32_t value = MemoryStore::add_int(key, delta, low, high);
        events.push_back(key + "=" + std::to_string(value));
        return value;
    }

protected:
    // Only the edges are noted; sets go straight to memory, so a test tells what is saved together
    // by what stands between "begin" and "end".
    void begin_batch() override { events.push_back("begin"); }
    void end_batch() override { events.push_back("end"); }
};

TEST_F(UiManagerTest, TheRewardAndTheUnlockAreSavedTogether) {
    RecordingStore recording;
    world.set_store(&recording);
    // The qualified call goes past the override, so this starting balance does not show up among
    // the events.
    recording.MemoryStore::set_int("coins", 40);
    game::Ui_Manager& hud = start_level();
    hud.ActivityComplete();
    // The whole list is compared, so a set outside the batch, a second batch or another order
    // fails. With no "Stars" stored there is no best to raise, and no such key is expected.
    EXPECT_EQ(recording.events, (std::vector<std::string>{"begin", "coins=540", "Unlocked_level=1", "end"}));
    // Lets the result routine finish while the recording store is still in place.
    frames(60);
    // The store is a local and the world outlives it, so the world must let go of it before the
    // test returns.
    world.set_store(nullptr);
}

// Each pass keeps the level's best stars for its card, in the commit of the reward; a poorer pass, or
// a pass of another level, leaves them.
TEST_F(UiManagerTest, PassesKeepEachLevelsBestStarsWithTheReward) {
    RecordingStore recording;
    world.set_store(&recording);
    const struct {
        // One digit per level: "200" is two stars on level 0. One star there later changes
        // nothing, one star on level 1 gives "210", and three on level 0 give "310". No stars on
        // level 2 do not beat its 0, so nothing is written.
        int level, stars;
        const char* best; // Best_Stars_0 to Best_Stars_2 after the pass
        bool raised;
    } passes[] = {{0, 2, "200", true},
                  {0, 1, "200", false},
                  {1, 1, "210", true},
                  {0, 3, "310", true},
                  {2, 0, "310", false}};
    for (const auto& pass : passes) {
        SCOPED_TRACE("level " + std::to_string(pass.level) + ", " + std::to_string(pass.stars) + " stars");
        recording.MemoryStore::set_int("Level", pass.level);
        recording.MemoryStore::set_int("Stars", pass.stars);
        // Cleared before the level starts, so a set made during the start would come ahead of
        // "begin" and fail the check on the first event.
        recording.events.clear();
        start_level().ActivityComplete();
        std::string best;
        for (int level = 0; level < 3; ++level)
            best += std::to_string(recording.get_int("Best_Stars_" + std::to_string(level)));
        EXPECT_EQ(best, pass.best);
        const auto& events = recording.events;
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "begin");
        EXPECT_EQ(events.back(), "end");
        EXPECT_EQ(std::count(events.begin(), events.end(), "begin"), 1) << "one commit";
        const std::string kept =
            "Best_Stars_" + std::to_string(pass.level) + "=" + std::to_string(pass.stars);
        // A pass that raises nothing must not write the key at all, not even with its old value.
        EXPECT_EQ(std::count(events.begin(), events.end(), kept), pass.raised ? 1 : 0);
        frames(70);
    }
    world.set_store(nullptr);
}

// Follows a bad stored number through a whole round: pass, panel, then Next. The pass leaves
// "Level" alone, so it is the button that replaces it with a valid one.
TEST_F(UiManagerTest, StoredLevelsOutOfRangeReadAsALevelAndAreOverwrittenByTheNextValidOne) {
    const struct {
        int level, unlocked;
        int unlocked_after, next_level;
    } cases[] = {
        // "Level" reads 0: passing it opens level 1 from the highest unlocked one.
        {99, 0, 1, 1},
        {-1, 0, 1, 1},
        {INT32_MIN, 0, 1, 1},
        // "Unlocked_level" reads 4: nothing more to open, and the stored value stays.
        {2, 99, 99, 3},
        // Reads 0, and passing level 0 stores a valid 1.
        {0, -7, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(c.unlocked));
        store().set_int("Level", c.level);
        store().set_int("Unlocked_level", c.unlocked);
        game::Ui_Manager& hud = start_level();
        hud.ActivityComplete();
        EXPECT_EQ(store().get_int("Unlocked_level"), c.unlocked_after);
        frames(60);
        EXPECT_TRUE(at("/Win").active_self());
        hud.Next_Button();
        EXPECT_EQ(store().get_int("Level"), c.next_level);
        frames(1);
    }
}

TEST_F(UiManagerTest, FailedLevelShowsItsPanelWithoutStarsCoinsOrUnlock) {
    store().set_int("Level", 2);
    store().set_int("Unlocked_level", 2);
    store().set_int("coins", 300);
    // Stars left in the store by an earlier pass must not light up on a failure.
    store().set_int("Stars", 2);
    start_level().ActivityFailed();
    EXPECT_FALSE(at("/Controls").active_self());
    // Failing waits as long as passing does: nothing at frame 59, the panel and the frozen time at
    // frame 60.
    frames(59);
    EXPECT_FALSE(at("/Failed").active_self());
    frames(1);
    EXPECT_TRUE(at("/Failed").active_self());
    EXPECT_FLOAT_EQ(world.time().scale(), 0.0f);
    EXPECT_FALSE(at("/Win").active_self());
    EXPECT_EQ(stars_shown(), 0);
    EXPECT_EQ(store().get_int("coins"), 300);
    EXPECT_EQ(store().get_int("Unlocked_level"), 2);
}

// The last attempt is called as it begins and goes after a moment; a second call keeps its own full
// time; a call still up when the level is decided goes with the result and never comes back.
TEST_F(UiManagerTest, TheLastAttemptIsCalledAsItBeginsAndNeverOverAResult) {
    // Adding a half makes the cast round to the nearest frame instead of cutting down.
    const int call_frames = static_cast<int>(game::Ui_Manager::kCallTime * 60.0f + 0.5f);
    auto& hud = start_level();
    EXPECT_FALSE(at("/Call").active_self());
    hud.Call_Last_Attempt("LAST BALL");
    EXPECT_TRUE(at("/Call").active_self());
    EXPECT_EQ(component<engine::Text>("/Call").text, "LAST BALL");
    // If a call lasted 90 frames, the second would come at frame 45 and the first would run out at
    // 90. The check at frame 133 is then past the first end but before the second at 135, and the
    // last check at 136 is past both.
    frames(call_frames / 2);
    hud.Call_Last_Attempt("LAST ARROW");
    frames(call_frames - 2);
    EXPECT_TRUE(at("/Call").active_self()) << "the earlier call's end leaves the later one up";
    frames(3);
    EXPECT_FALSE(at("/Call").active_self());

    for (const bool passed : {true, false}) {
        SCOPED_TRACE(passed ? "passed" : "failed");
        auto& level = start_level();
        level.Call_Last_Attempt("LAST THROW");
        passed ? level.ActivityComplete() : level.ActivityFailed();
        EXPECT_FALSE(at("/Call").active_self()) << "the result takes the call down";
        // Looks at each frame, since a call that came back for a moment would be missed by one
        // check at the end. The 90 frames reach past the panel's opening at 60.
        for (int f = 0; f < 90; ++f) {
            frames(1);
            ASSERT_FALSE(at("/Call").active_self()) << "frame " << f;
        }
    }
}

// Each panel says what the level ended on: the failed one against what passing needed, the passed
// one the score that earned it; a HUD without those labels still works.
TEST_F(UiManagerTest, TheResultPanelsTellTheScore) {
    auto& hud = start_level();
    hud.Show_Tally(3, 5, "baskets");
    EXPECT_EQ(component<engine::Text>("/Failed/Tally").text, "Scored 3 of the 5 baskets needed");
    // The passed panel names only the score, with the unit moved to the front and capitalised; the
    // failed panel above gives score and need.
    hud.Show_Tally(45, 30, "points");
    EXPECT_EQ(component<engine::Text>("/Win/Score").text, "Points  :  45");

    // Empties the references the HUD got from the scene, which stands for a HUD built without
    // these three labels.
    hud.Final_Call = {};
    hud.Tally_Text = {};
    hud.Score_Line = {};
    EXPECT_NO_THROW(hud.Show_Tally(1, 2, "points"));
    EXPECT_NO_THROW(hud.Call_Last_Attempt("LAST ARROW"));
}

// Each use pays another 500, while the text is set to the doubled reward and not added up: after
// two uses the balance is 1040 and the label still reads 1000.
TEST_F(UiManagerTest, DoubleRewardPaysOnEveryUseAndReadsTheSame) {
    store().set_int("coins", 40);
    auto& hud = start_level();
    for (int use : {1, 2}) {
        hud.Double_Reward();
        EXPECT_EQ(store().get_int("coins"), 40 + 500 * use);
        EXPECT_EQ(component<engine::Text>("/Win/Reward").text, "Rewarded   Coins  :  1000");
    }
}

TEST_F(UiManagerTest, PauseHidesTheControlsAndOnlyZeroAndOneSetTheTimeScale) {
    auto& hud = start_level();
    hud.pause_Button();
    EXPECT_FALSE(at("/Controls").active_self());
    EXPECT_FLOAT_EQ(world.time().scale(), 0.0f);
    hud.Resume_Button();
    EXPECT_TRUE(at("/Controls").active_self());
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);

    // 0 stops time and 1 runs it; 2 and -1 must leave the scale as it was, tried from a stopped
    // and a running state.
    const struct {
        float before;
        int arg;
        float after;
    } cases[] = {{1.0f, 0, 0.0f}, {0.0f, 1, 1.0f}, {0.0f, 2, 0.0f}, {1.0f, 2, 1.0f}, {1.0f, -1, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        world.time().set_scale(c.before);
        hud.Pause_Gameplay(c.arg);
        EXPECT_FLOAT_EQ(world.time().scale(), c.after);
    }
    // Pause_Gameplay touches only time; the controls stay as Resume_Button left them.
    EXPECT_TRUE(at("/Controls").active_self());
}

// Under a result panel time stands still; every way out must run it again, or the loading
// routine's first wait would never end.
TEST_F(UiManagerTest, EveryWayOutUnfreezesTimeThenLoadsBehindThePanel) {
    const struct {
        const char* button;
        // Member pointers let one loop press each button on a HUD that is new in each round.
        void (game::Ui_Manager::*press)();
        const char* scene;
    } ways[] = {
        {"Exit_Button", &game::Ui_Manager::Exit_Button, "Main_Menu"},
        {"Restart_Button", &game::Ui_Manager::Restart_Button, "Next"},
        {"Next_Button", &game::Ui_Manager::Next_Button, "Gameplay"},
        {"SkipBtn", &game::Ui_Manager::SkipBtn, "Gameplay"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.button);
        auto& hud = start_level();
        hud.ActivityFailed();
        frames(60);
        // Makes sure time really stands still before the button is pressed; otherwise the check
        // after it would prove nothing.
        ASSERT_FLOAT_EQ(world.time().scale(), 0.0f);
        (hud.*w.press)();
        EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
        EXPECT_TRUE(at("/Loading").active_self());
        // 89 frames are just under 1.5 s and the 90th completes it, so the label changes exactly
        // there.
        frames(89);
        EXPECT_EQ(loading_label(), "-") << "the load began before the 1.5 s wait";
        frames(1);
        EXPECT_EQ(loading_label(), "0%");
        frames(30);
        EXPECT_EQ(world.scenes().active_scene(), w.scene);
        // The HUD goes with its scene, so the hud reference must not be used from here on.
        EXPECT_EQ(world.find_path("/HUD"), nullptr);
    }
}

// Whatever would freeze the game after a way out was taken (the result routine of a decision just
// before it, a pause, a tutorial) must neither hold the load back nor open a panel over it.
TEST_F(UiManagerTest, OnceAWayOutIsTakenNothingFreezesTimeOrOpensAResultPanel) {
    const struct {
        const char* button;
        void (game::Ui_Manager::*press)();
        void (game::Ui_Manager::*outcome)();
        const char* scene;
    } ways[] = {
        {"Exit after a pass", &game::Ui_Manager::Exit_Button, &game::Ui_Manager::ActivityComplete,
         "Main_Menu"},
        {"Exit after a fail", &game::Ui_Manager::Exit_Button, &game::Ui_Manager::ActivityFailed, "Main_Menu"},
        {"Restart", &game::Ui_Manager::Restart_Button, &game::Ui_Manager::ActivityFailed, "Next"},
        {"Next", &game::Ui_Manager::Next_Button, &game::Ui_Manager::ActivityComplete, "Gameplay"},
        {"SkipBtn", &game::Ui_Manager::SkipBtn, &game::Ui_Manager::ActivityFailed, "Gameplay"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.button);
        auto& hud = start_level();
        (hud.*w.outcome)();
        // Half of the result routine's second has gone when the pause stops it, so it is still
        // pending when the way out is taken.
        frames(30);
        hud.pause_Button();
        (hud.*w.press)();
        EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
        // With the 30 frames before the button this makes 70, past the 60 at which a panel would
        // have opened.
        frames(40);
        // The result routine's second has passed inside the way out's wait.
        hud.Pause_Gameplay(0);
        hud.pause_Button();
        // Even a direct change of the scale has to be ignored, so the hold must sit in the world's
        // time and not merely in the HUD's own methods.
        world.time().set_scale(0.0f);
        EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
        EXPECT_FALSE(at("/Win").active_self());
        EXPECT_FALSE(at("/Failed").active_self());
        EXPECT_TRUE(at("/Loading").active_self());
        // 40 and 49 frames make 89 since the button and one more makes 90: the freezes tried in
        // between have not delayed the load.
        frames(49);
        EXPECT_EQ(loading_label(), "-");
        frames(1);
        EXPECT_EQ(loading_label(), "0%") << "the load began 1.5 s after the button";
        frames(30);
        EXPECT_EQ(world.scenes().active_scene(), w.scene);
        // The next scene owns its time again.
        world.time().set_scale(0.0f);
        // The hold ends with the scene that took it; if it stayed, the next level could never
        // pause.
        EXPECT_FLOAT_EQ(world.time().scale(), 0.0f);
        // Set running again so that the next round starts from normal time.
        world.time().set_scale(1.0f);
    }
}

TEST_F(UiManagerTest, EveryCoinCreditStopsAtTheLargestBalance) {
    // The limit is 2147483647, the largest 32-bit signed value. From 2147483500 a credit of 500
    // would overflow, so it stops at the limit; from 2147483147 it lands exactly on it, and from
    // 2147483146 one below. Unlock_Level is called directly, which tests the reward without the
    // result routine.
    const struct {
        const char* credit;
        void (game::Ui_Manager::*pay)();
        int before, after;
    } cases[] = {
        {"reward", &game::Ui_Manager::Unlock_Level, 120, 620},
        {"reward", &game::Ui_Manager::Unlock_Level, 2147483000, 2147483500},
        {"reward", &game::Ui_Manager::Unlock_Level, 2147483500, 2147483647},
        {"reward", &game::Ui_Manager::Unlock_Level, 2147483647, 2147483647},
        {"double reward", &game::Ui_Manager::Double_Reward, 2147483147, 2147483647},
        {"double reward", &game::Ui_Manager::Double_Reward, 2147483146, 2147483646},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.credit) + " from " + std::to_string(c.before));
        store().set_int("coins", c.before);
        auto& hud = start_level();
        (hud.*c.pay)();
        EXPECT_EQ(store().get_int("coins"), c.after);
    }
}

TEST_F(UiManagerTest, StartRequestsTheInterstitialOfTheBuildAndRunsTime) {
    engine::BuildSettings settings;
    settings.interstitial_ad_unit = "0123456789abcdef0123456789abcdef";
    // Settings and ad service have to be in place before start_level(), because the request goes
    // out as the level starts.
    world.services().set_settings(std::make_unique<engine::BuildSettings>(settings));
    auto ads = std::make_unique<engine::OfflineAdService>(world.log());
    // Ownership moves to the services in the next line; this reference stays usable for as long as
    // they keep the object.
    const engine::OfflineAdService& service = *ads;
    world.services().set_ads(std::move(ads));
    // Starts from stopped time, as a scene left under a panel would, so the last check shows that
    // the start itself sets it running.
    world.time().set_scale(0.0f);

    start_level();
    const std::string request =
        R"(request interstitial 0123456789abcdef0123456789abcdef keywords "" user data keywords "")";
    // Comparing the full list also rules out a second request.
    EXPECT_EQ(std::vector<std::string>(service.calls().begin(), service.calls().end()),
              std::vector<std::string>{request});
    EXPECT_TRUE(world.log().contains("ads: " + request));
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
}

} // namespace
