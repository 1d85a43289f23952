#include "app/automation/Autoplay.h"
#include "app/program/Assets.h"
#include "app/program/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>

namespace {

struct Played {
    std::string line;
    int exit_code;
};

Played play(int level, int unlocked, app::Autoplay::Goal goal, app::GameSession& session) {
    engine::World& world = session.world();
    world.store().set_int("Level", level);
    world.store().set_int("Unlocked_level", unlocked);
    std::ostringstream out, err;
    const int code = app::run_autoplay(world, goal, "Gameplay", 1.0f / 60.0f, out, err);
    EXPECT_EQ(err.str(), "");
    return {out.str(), code};
}

app::SessionSettings settings() {
    app::SessionSettings s;
    s.assets = app::find_assets();
    return s;
}

// From the cutscene's end to the result panel, through input only: the reward and the unlock land
// in the store and the stars are on the panel.
TEST(AutoplayTest, PassingArcheryAsTheHighestUnlockedLevelOpensTheNext) {
    std::ostringstream session_err;
    app::GameSession session(settings(), session_err);
    const Played p = play(1, 1, app::Autoplay::Goal::Pass, session);
    EXPECT_EQ(p.line, "level 1 archery: passed, stars 3, coins 500\n");
    EXPECT_EQ(p.exit_code, 0);
    engine::World& world = session.world();
    EXPECT_EQ(world.store().get_int("coins"), 500);
    EXPECT_EQ(world.store().get_int("Unlocked_level"), 2);
    EXPECT_EQ(world.store().get_int("Stars"), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(world.find_path("/HUD/Canvas/YouWin/Box/Star_" + std::to_string(i))->active_in_scene());
    EXPECT_EQ(world.time().scale(), 0.0f) << "the result panel freezes the game";
}

TEST(AutoplayTest, FailingArcheryChangesNeitherCoinsNorUnlock) {
    std::ostringstream session_err;
    app::GameSession session(settings(), session_err);
    session.world().store().set_int("Stars", 2);
    const Played p = play(1, 1, app::Autoplay::Goal::Fail, session);
    EXPECT_EQ(p.line, "level 1 archery: failed, stars 0, coins 0\n");
    EXPECT_EQ(session.world().store().get_int("Unlocked_level"), 1);
    EXPECT_EQ(session.world().store().get_int("Stars"), 2);
    EXPECT_TRUE(session.world().find_path("/HUD/Canvas/levelfailed")->active_in_scene());
}

// Stored values no build writes (a hand-edited file) still lead to a level the bot can win.
TEST(AutoplayTest, StoredIndexesOutOfRangeStillGiveAPlayableLevel) {
    for (const int bad : {-1, 5, 99, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(bad);
        std::ostringstream session_err;
        app::GameSession session(settings(), session_err);
        session.world().store().set_int("Selected_Player", bad);
        const Played p = play(bad, bad, app::Autoplay::Goal::Pass, session);
        EXPECT_EQ(p.line, "level 0 basketball: passed, stars 3, coins 500\n");
        EXPECT_EQ(p.exit_code, 0);
        EXPECT_EQ(session.world().store().get_int("Selected_Player"), bad);
    }
}

// Every level is learnt: the last one too plays to its result panel through input only.
TEST(AutoplayTest, TheLastLevelPlaysToItsResultAndPays) {
    std::ostringstream session_err;
    app::GameSession session(settings(), session_err);
    const Played p = play(4, 4, app::Autoplay::Goal::Pass, session);
    EXPECT_EQ(p.line, "level 4 frisbee: passed, stars 3, coins 500\n");
    EXPECT_EQ(p.exit_code, 0);
    EXPECT_EQ(session.world().store().get_int("Stars"), 3);
    EXPECT_EQ(session.world().store().get_int("coins"), 500);
    EXPECT_TRUE(session.world().find_path("/HUD/Canvas/YouWin")->active_in_scene());
}

// On the character screen the bot buys the next character it can afford, chooses it and starts the
// highest unlocked level; with too few coins it keeps to the characters it owns.
TEST(AutoplayTest, TheCharacterScreenBuysWhatTheCoinsCoverAndStartsTheHighestLevel) {
    const struct {
        int coins;
        int chosen;
        const char* result;
    } cases[] = {{600, 1, "level 1 archery: passed, stars 3, coins 600\n"},
                 {499, 0, "level 1 archery: passed, stars 3, coins 999\n"}};
    for (const auto& c : cases) {
        std::ostringstream session_err, out, err;
        app::GameSession session(settings(), session_err);
        engine::World& world = session.world();
        world.store().set_int("coins", c.coins);
        world.store().set_int("Unlocked_level", 1);
        EXPECT_EQ(app::run_autoplay(world, app::Autoplay::Goal::Pass, "Character_Selection", 1.0f / 60.0f,
                                    out, err),
                  0);
        EXPECT_EQ(out.str(), c.result);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(world.store().get_int("Selected_Player"), c.chosen);
        EXPECT_EQ(world.store().get_int("Leo"), c.chosen == 1 ? 1 : 0);
        EXPECT_EQ(world.find_path("/Player")->child(0).name(), c.chosen == 1 ? "Leo" : "Mia");
    }
}

// At 10 frames a second the menu's load takes longer than the effects that come and go over the
// menu; the bot taps Play once and waits under the loading panel, as a player must.
TEST(AutoplayTest, FromTheMenuAtTenFramesASecondThePlayTapLeadsToALevel) {
    std::ostringstream session_err, out, err;
    app::GameSession session(settings(), session_err);
    engine::World& world = session.world();
    EXPECT_EQ(app::run_autoplay(world, app::Autoplay::Goal::Pass, "Main_Menu", 0.1f, out, err), 0);
    EXPECT_EQ(out.str(), "level 0 basketball: passed, stars 3, coins 500\n");
    EXPECT_EQ(err.str(), "");
}

} // namespace
