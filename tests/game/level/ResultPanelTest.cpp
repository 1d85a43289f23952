#include "app/program/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/activities/BaseBall_Manager.h"
#include "game/activities/Catch_nd_Throw_Manager.h"
#include "game/activities/Manager.h"
#include "game/activities/Soccer_Manager.h"
#include "game/level/Ui_Manager.h"
#include "tests/game/GameFixture.h"

#include <array>
#include <functional>
#include <string>

namespace {

// The shipped HUD's level-passed panel, as the player sees it.
class ResultPanelTest : public game_test::GameFixture {
protected:
    float star_scale(int i) {
        return at("/HUD/Canvas/YouWin/Box/Star_" + std::to_string(i + 1)).transform().local_scale().x;
    }
};

// The stars fill in one at a time over their outlines while the game stands frozen under the panel,
// and the reward counts up to what was paid once they are in.
TEST_F(ResultPanelTest, StarsFillInOneByOneWhileTimeIsFrozenThenTheCoinsCountUp) {
    open_shipped_level(0);
    world.store().set_int("Stars", 3);
    component<game::Ui_Manager>("/HUD").ActivityComplete();
    int frame = 0;
    while (!at("/HUD/Canvas/YouWin").active_self() && frame++ < 200)
        frames(1);
    ASSERT_TRUE(at("/HUD/Canvas/YouWin").active_self());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(at("/HUD/Canvas/YouWin/Box/Outline_" + std::to_string(i + 1)).active_in_scene());

    // When each star first shows, in seconds of the frozen panel.
    std::array<float, 3> shows_at{-1.0f, -1.0f, -1.0f};
    const std::string target = "Reward   Coins  :  500";
    auto& reward = component<engine::Text>("/HUD/Canvas/YouWin/Box/Reward");
    bool counted_through_a_middle_value = false;
    for (int f = 1; f <= 240; ++f) {
        frames(1);
        ASSERT_EQ(world.time().scale(), 0.0f);
        const float t = static_cast<float>(f) * dt;
        for (int i = 0; i < 3; ++i) {
            if (shows_at[i] < 0.0f && star_scale(i) > 0.01f) shows_at[i] = t;
            // None shows ahead of the one before it.
            if (i > 0 && shows_at[i - 1] < 0.0f) {
                EXPECT_LT(star_scale(i), 0.01f) << "star " << i + 1 << " at " << t;
            }
        }
        if (reward.text != target && reward.text != "Reward   Coins  :  0")
            counted_through_a_middle_value = true;
    }
    const std::array<float, 3> expected{0.3f, 0.75f, 1.2f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(shows_at[i], expected[i], 2 * dt) << "star " << i + 1;
        EXPECT_FLOAT_EQ(star_scale(i), 1.0f) << "star " << i + 1; // settled after its pop
    }
    EXPECT_TRUE(counted_through_a_middle_value);
    EXPECT_EQ(reward.text, target);
}

// Doubling during the count shows the doubled line at once, and the count leaves it alone.
TEST_F(ResultPanelTest, DoublingMidCountKeepsTheDoubledLine) {
    open_shipped_level(1);
    world.store().set_int("Stars", 1);
    auto& hud = component<game::Ui_Manager>("/HUD");
    hud.ActivityComplete();
    for (int f = 0; f < 60 * 3 && world.time().scale() != 0.0f; ++f)
        frames(1);
    frames(100); // into the count
    hud.Double_Reward();
    frames(120);
    EXPECT_EQ(component<engine::Text>("/HUD/Canvas/YouWin/Box/Reward").text,
              game::Ui_Manager::kDoubledRewardText);
}

// Each sport's last attempt, resolved without a point: no call over the decided level, and the failed
// panel's line in that sport's own words. (Archery resolves its last arrow inside its shot.)
struct LastAttempt {
    int level;
    const char* manager;
    const char* tally;
    std::function<void(engine::GameObject&)> resolve;
};

class LastAttemptTest : public ResultPanelTest, public ::testing::WithParamInterface<LastAttempt> {};

TEST_P(LastAttemptTest, TheFailedPanelSaysWhatWasScoredAgainstWhatWasNeeded) {
    open_shipped_level(GetParam().level);
    GetParam().resolve(at(GetParam().manager));
    EXPECT_FALSE(at("/HUD/Canvas/Final_Call").active_self());
    EXPECT_EQ(component<engine::Text>("/HUD/Canvas/levelfailed/Box/Tally").text, GetParam().tally);
}

INSTANTIATE_TEST_SUITE_P(
    Sports, LastAttemptTest,
    ::testing::Values(LastAttempt{0, "/Levels/Basketball/Basketball_Manager",
                                  "Scored 0 of the 5 baskets needed",
                                  [](engine::GameObject& o) {
                                      auto& m = o.require_component<game::Manager>();
                                      m.Balls_Remaining = 0;
                                      m.Reset__Ball();
                                  }},
                      LastAttempt{2, "/Levels/Baseball/Baseball_Manager", "Scored 0 of the 5 hits needed",
                                  [](engine::GameObject& o) {
                                      auto& m = o.require_component<game::BaseBall_Manager>();
                                      m.Balls_Remaining = 0;
                                      m.Throw_Ball();
                                  }},
                      LastAttempt{3, "/Levels/Soccer/Soccer_Manager", "Scored 0 of the 5 goals needed",
                                  [](engine::GameObject& o) {
                                      auto& m = o.require_component<game::Soccer_Manager>();
                                      m.Balls_Remaining = 0;
                                      m.Throw_Ball();
                                  }},
                      LastAttempt{4, "/Levels/Frisbee/Frisbee_Manager", "Scored 0 of the 5 catches needed",
                                  [](engine::GameObject& o) {
                                      auto& m = o.require_component<game::Catch_nd_Throw_Manager>();
                                      m.Shots_Left = 0;
                                      m.Gameplay_Started();
                                  }}));

} // namespace
