/*
 * Plays real shots in the shipped basketball level and checks how the callout, goal counter and
 * sounds report a basket and a miss. The constructor steps frames until the tutorial panel shows;
 * shot_to_next_aim() then shoots, runs until the shoot button is active again, and leaves its
 * record in shown, faded and gone_before_aim. Tests check armed() after the first shot, so one
 * that never came back to an aim fails there.
 */
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/activities/Manager.h"
#include "game/level/Score_Popup.h"
#include "tests/game/GameFixture.h"

#include <string>

namespace {

// The shipped basketball level, with its real hoop, floor and physics, from the tutorial's pause.
class BasketballFeedbackTest : public game_test::CleanGameFixture {
protected:
    BasketballFeedbackTest() {
        open_shipped_level(0);
        for (int i = 0; i < 600 && !at("/HUD/Canvas/Basketball_Tutorial").active_in_scene(); ++i)
            frames(1);
    }
    game::Manager& hoops() { return component<game::Manager>(kLevel + "Basketball_Manager"); }
    game::Score_Popup& popup() { return component<game::Score_Popup>(kLevel + "Feedback/Popup"); }
    engine::Text& label() { return component<engine::Text>(kLevel + "Feedback/Popup"); }
    bool armed() { return at("/HUD/Canvas/controls/Basketball/Shoot").active_in_scene(); }
    // Shoots and runs to the next aim, noting what the callout showed on the way.
    void shot_to_next_aim() {
        hoops().Shoot_Function();
        shown.clear();
        faded = false;
        gone_before_aim = false;
        // Shoot_Function() hides the button at once, so armed() is false on entry and the loop
        // really runs. The cap of 400 frames ends a shot that never re-arms.
        for (int i = 0; i < 400 && !armed(); ++i) {
            frames(1);
            if (popup().is_showing()) {
                // Only the first text of a shot is kept, while faded stays true once the alpha has
                // dropped below one half on a frame that shows the callout.
                if (shown.empty()) shown = label().text;
                faded = faded || label().color.w < 0.5f;
            }
            // Overwritten on every pass, so the value of the last frame before the aim is what
            // counts. A callout that never appeared leaves it false.
            gone_before_aim = !shown.empty() && !popup().is_showing();
        }
    }

    const std::string kLevel = "/Levels/Basketball/";
    std::string shown;
    bool faded = false;
    bool gone_before_aim = false;
};

TEST_F(BasketballFeedbackTest, ABasketsCalloutRisesAtTheHoopFadesAndIsGoneByTheNextAim) {
    shot_to_next_aim();
    ASSERT_TRUE(armed());
    EXPECT_EQ(component<engine::Text>("/HUD/Canvas/controls/Basketball/Goals/Value").text, "1");
    EXPECT_TRUE(shown == "+1" || shown == "SWISH") << shown;
    const engine::Vec3 hoop = at(kLevel + "Hoop/Goal_Effect").transform().position();
    EXPECT_TRUE(engine::math::approx_equal(popup().world_point(), hoop));
    EXPECT_TRUE(faded);
    EXPECT_TRUE(gone_before_aim);
    // Either callout is accepted above, so the two crowd sources are added up: one cheer in total,
    // whichever of them played.
    EXPECT_EQ(component<engine::AudioSource>(kLevel + "Feedback/Hit/Crowd").play_count() +
                  component<engine::AudioSource>(kLevel + "Feedback/Best/Crowd").play_count(),
              1u)
        << "the crowd cheers once";
}

TEST_F(BasketballFeedbackTest, AShotThatComesDownWithoutABasketIsCalledAMissWhereItLanded) {
    shot_to_next_aim();
    ASSERT_TRUE(armed());
    // The marker far beside the hoop: the ball falls to the floor.
    at(kLevel + "Ball_Pointer").transform().set_position({3.5f, 3.05f, 6.7f});
    frames(1);
    shot_to_next_aim();
    // The 1 comes from the first shot; the second must add nothing.
    EXPECT_EQ(component<engine::Text>("/HUD/Canvas/controls/Basketball/Goals/Value").text, "1");
    EXPECT_EQ(shown, "MISS");
    EXPECT_LT(popup().world_point().y, 0.5f) << "down on the floor, not at the hoop";
    EXPECT_GT(popup().world_point().x, 1.5f);
    EXPECT_EQ(component<engine::AudioSource>(kLevel + "Feedback/Miss/Crowd").play_count(), 1u) << "a groan";
    EXPECT_TRUE(gone_before_aim);
    EXPECT_GT(component<engine::AudioSource>(kLevel + "Sounds/Floor_Knock").play_count(), 0u);
}

} // namespace
