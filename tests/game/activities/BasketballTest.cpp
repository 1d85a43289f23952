/*
 * Drives the basketball activity tap by tap in a small scene and checks its timing, counters,
 * pointer tween, tutorial and endings. The constructor sets the frame length, builds the scene,
 * lets play begin and adds listeners that record when the fade came, what the store held at that
 * moment and how often the final events fired. Tests set Balls_Remaining and Goals_Required
 * directly and call Goal() for a basket, so the score does not hang on the flight of a ball. Tick
 * counts then place the checks just before, on or after the moments at which a shot changes state.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "game/activities/Manager.h"
#include "tests/game/GameFixture.h"
#include "tests/support/CaseNames.h"

#include <optional>
#include <string>

namespace {

// The basketball level in miniature: the bootstrap with one character holding a ball, the level's
// launcher aimed at the hoop by its interface, and the activity's HUD: counters, the shoot button with
// its hint, the pointer with its looping tween, and the tutorial panel.
const char* const kLevel = R"({
  "controllers": {"Hoops": {"states": [{"name": "Idle", "clip": "Idle"}, {"name": "Throw", "clip": "Idle"}]}},
  "clips": {"Idle": {"length": 1, "loop": true, "tracks": []},
            "Recoil": {"length": 0.25, "loop": false, "tracks": []}},
  "materials": {"Arc": {"color": [0, 1, 0, 1]}},
  "objects": [
    {"name": "Camera", "components": [{"type": "CameraBrain"}]},
    {"name": "Player", "components": [{"type": "Animator", "controller": "Hoops"}], "children": [
        {"name": "Kid", "components": [{"type": "Props_Script", "Basket_Ball": ["/Player/Kid/Ball"]}],
         "children": [{"name": "Ball", "active": false}]}]},
    {"name": "Levels", "children": [{"name": "Basketball"}]},
    {"name": "Game_Manager", "components": [{"type": "Game_Manager", "Player": "/Player",
        "Level_Container": "/Levels", "Brain_Cam": "/Camera"}]},
    {"name": "Launcher", "components": [
        {"type": "CannonController", "cannonBase": "/Launcher/Base", "turret": "/Launcher/Base/Turret",
         "firePoint": "/Launcher/FirePoint", "anim": "/Launcher", "projectilePrefab": "Launched_Ball",
         "projectileArc": "/Launcher/FirePoint/Arc"},
        {"type": "LegacyAnimation", "clips": ["Recoil"]}],
     "children": [
        {"name": "Base", "children": [{"name": "Turret"}]},
        {"name": "FirePoint", "transform": {"position": [0, 1.5, 0]}, "children": [
            {"name": "Arc", "components": [{"type": "LineRenderer", "material": "Arc"}, {"type": "ProjectileArc"}]}]}]},
    {"name": "Hoop", "transform": {"position": [0, 3, 6]}, "components": [{"type": "Cursor"}]},
    {"name": "Aiming", "components": [{"type": "CannonInterface", "targetCursor": "/Hoop", "cannon": "/Launcher",
        "timeOfFlightText": "/HUD/Flight"}]},
    {"name": "Goal_Effect", "components": [{"type": "ParticleSystem", "play_on_awake": false, "looping": false},
                                           {"type": "AudioSource"}]},
    {"name": "Sounds", "children": [{"name": "Goal", "components": [{"type": "AudioSource"}]},
                                    {"name": "Throw", "components": [{"type": "AudioSource"}]}]},
    {"name": "HUD", "children": [
        {"name": "Flight", "components": [{"type": "Text"}]},
        {"name": "Shoots", "components": [{"type": "Text"}, {"type": "Tween", "id": "Used", "kind": 1,
            "from": [1, 1, 1, 0], "to": [1.2, 1.2, 1.2, 0], "autoplay": false}]},
        {"name": "Goals", "components": [{"type": "Text"}, {"type": "Tween", "id": "Goal", "kind": 1,
            "from": [1, 1, 1, 0], "to": [1.2, 1.2, 1.2, 0], "autoplay": false}]},
        {"name": "Board", "components": [{"type": "Text"}]},
        {"name": "Shoot_Button", "children": [{"name": "Hint", "active": false}]},
        {"name": "Ball_Pointer", "children": [{"name": "Arrow", "components": [{"type": "Tween", "kind": 2,
            "from": [0, 0, -40, 0], "to": [0, 0, 40, 0], "duration": 2, "loops": -1, "loop_type": 1}]}]},
        {"name": "Tutorial", "active": false}]},
    {"name": "Basketball_Manager", "components": [{"type": "Manager", "manager": "/Game_Manager",
        "Projectile_Shoot": "/Launcher", "Goal_Partical": "/Goal_Effect", "tutorail_Panel": "/HUD/Tutorial",
        "Ball_Pointer": "/HUD/Ball_Pointer", "Shoot_Button": "/HUD/Shoot_Button", "Goal_Sound": "/Sounds/Goal",
        "Throw": "/Sounds/Throw", "Balls_Remaining": 3, "Goals_Required": 2, "Shoots_Text": "/HUD/Shoots",
        "Goal_Text": "/HUD/Goals", "Board_Text": "/HUD/Board"}]}]})";

class BasketballTest : public game_test::CleanGameFixture {
protected:
    BasketballTest() {
        // Has to be set before the first ticks() call, because the tick counts in the tests are
        // worked out for frames of 0.025 s. The 20 ticks below are then 0.5 s.
        tick = kTick;
        build(kLevel);
        // The cutscene before play also outlasts the launcher's first cooldown.
        ticks(20);
        // The stars are read inside the fade event itself, which lets a test tell a write before
        // the fade from one after it, even when both fall in the same frame.
        hoops().FadeDelay.add_listener([this] {
            fade_at = world.time().elapsed();
            stars_at_fade = world.store().get_int("Stars");
        });
        hoops().OnComplete.add_listener([this] { ++completes; });
        hoops().OnFailed.add_listener([this] { ++fails; });
    }
    // Ends on the very frame where the shot is settled: the button is armed again if balls remain,
    // otherwise the fade fires. Callers can check either result without further ticks.
    void full_shot() {
        hoops().Shoot_Function();
        ticks(kShotTicks);
    }
    game::Manager& hoops() { return component<game::Manager>("/Basketball_Manager"); }
    std::string text(const std::string& name) { return component<engine::Text>("/HUD/" + name).text; }
    engine::Tween& pointer() { return component<engine::Tween>("/HUD/Ball_Pointer/Arrow"); }
    // Looks only at root objects with the name of the launcher's projectile prefab, so the ball in
    // the character's hand, a child called Ball, is not counted.
    int balls_in_flight() {
        int n = 0;
        for (const auto& root : world.roots())
            n += root->name() == "Launched_Ball";
        return n;
    }

    // 0.025 s frames land every wait of a shot exactly on a frame: 30 + 1 + 140 of them.
    static constexpr float kTick = 0.025f;
    // In seconds this is 0.75 until the ball leaves, 0.025 until the ball in the hand is hidden,
    // and 3.5 until the shot is settled: 171 * 0.025 = 4.275. A change to kTick needs this count,
    // and the tick numbers in the tests, worked out again.
    static constexpr int kShotTicks = 171;
    // Empty until the fade fires, so it also serves as the check that no decision has been made
    // yet.
    std::optional<double> fade_at;
    // Starts at -1, which differs from every star count these tests expect, so a fade that never
    // came cannot pass for a stored 0.
    int stars_at_fade = -1;
    int completes = 0;
    int fails = 0;
};

TEST_F(BasketballTest, TheLastBallLeadsToTheDecisionFourPointTwoSevenFiveSecondsAfterTheTap) {
    // Set after play has started, so the label still shows the scene's 3. The tap then takes the
    // ball from the field, 1 - 1 = 0, and writes that to the label.
    hoops().Balls_Remaining = 1;
    EXPECT_EQ(text("Shoots"), "3") << "the counters show what the scene set when play starts";
    hoops().Shoot_Function();
    const double tap = world.time().elapsed();
    EXPECT_EQ(text("Shoots"), "0");
    EXPECT_TRUE(at("/Player/Kid/Ball").active_self());
    EXPECT_FALSE(at("/HUD/Shoot_Button").active_self());
    EXPECT_FALSE(at("/HUD/Ball_Pointer").active_self());
    EXPECT_FALSE(pointer().is_playing());
    EXPECT_TRUE(component<engine::Tween>("/HUD/Shoots").is_playing());
    EXPECT_EQ(component<engine::Animator>("/Player").current_state(), "Throw");
    EXPECT_EQ(component<engine::AudioSource>("/Sounds/Throw").play_count(), 1u);

    // Stops one frame short of the release, 29 * 0.025 = 0.725 s, to show that the ball does not
    // leave early; the next tick reaches 0.75 s.
    ticks(29);
    EXPECT_EQ(balls_in_flight(), 0);
    ticks(1);
    EXPECT_EQ(balls_in_flight(), 1) << "the ball leaves 0.75 s after the tap";
    EXPECT_TRUE(at("/Player/Kid/Ball").active_self());
    ticks(1);
    EXPECT_FALSE(at("/Player/Kid/Ball").active_self());
    // 31 ticks have passed since the tap, so 171 - 32 = 139 more make 170, the last frame before
    // the decision. The single tick after that must bring the fade.
    ticks(kShotTicks - 32);
    EXPECT_FALSE(fade_at);
    ticks(1);
    ASSERT_TRUE(fade_at);
    EXPECT_NEAR(*fade_at - tap, 4.275, 1e-6);
    EXPECT_FALSE(at("/HUD/Shoot_Button").active_self()) << "no shot is left to arm";
    // The final event follows the fade by 0.75 s, which is 30 ticks. With no basket made against
    // the scene's requirement of 2, it is the failure.
    ticks(30);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(completes, 0);
}

// One finished game: the baskets made, the baskets needed, whether that passes, and the value
// expected under "Stars" afterwards. A failed case expects the 7 that the test stores beforehand.
struct Ending {
    int goals, required;
    bool passes;
    int stars;
};

class BasketballEndingTest : public BasketballTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(BasketballEndingTest, TheRequirementDecidesWithEqualityPassingAndStarsWrittenAfterTheFade) {
    const Ending e = GetParam();
    // A value that none of the passing cases produces, so an untouched store can be told from a
    // written one, including a written 0.
    world.store().set_int("Stars", 7);
    hoops().Balls_Remaining = 1;
    hoops().Goals_Required = e.required;
    hoops().Shoot_Function();
    // 60 ticks are 1.5 s: the ball has left at tick 30 and the decision is not due until tick 171,
    // so the baskets below still count towards it.
    ticks(60);
    for (int i = 0; i < e.goals; ++i)
        hoops().Goal();
    // The remaining 111 ticks reach the decision and 30 more cover the 0.75 s up to the final
    // event.
    ticks(kShotTicks - 60 + 30);
    EXPECT_EQ(completes, e.passes ? 1 : 0);
    EXPECT_EQ(fails, e.passes ? 0 : 1);
    EXPECT_EQ(stars_at_fade, 7);
    EXPECT_EQ(world.store().get_int("Stars"), e.stars);
}

// The passing cases follow whole division by 3: 2 baskets give 0 stars, 3 give 1 and 5 still give
// 1. In the first case the pass replaces the stored 7 with 0; the cases 1 of 2 and 0 of 1 fail and
// keep the 7.
INSTANTIATE_TEST_SUITE_P(Basketball, BasketballEndingTest,
                         ::testing::Values(Ending{2, 2, true, 0}, Ending{1, 2, false, 7},
                                           Ending{3, 3, true, 1}, Ending{5, 3, true, 1},
                                           Ending{0, 1, false, 7}),
                         [](const auto& info) {
                             const Ending& e = info.param;
                             return support::case_name(info.index, std::to_string(e.goals) + " of " +
                                                                       std::to_string(e.required));
                         });

TEST_F(BasketballTest, ABasketAfterTheDecisionCountsButLeavesTheEndingAsItWas) {
    hoops().Balls_Remaining = 1;
    hoops().Goals_Required = 1;
    full_shot();
    ASSERT_TRUE(fade_at);
    // Falls between the fade and the final event. The basket would meet the requirement of 1, but
    // the outcome was fixed when the fade began, so only the counters move.
    hoops().Goal();
    EXPECT_EQ(text("Goals"), "1");
    EXPECT_EQ(text("Board"), "1");
    // 40 ticks are 1 s, enough to pass the 0.75 s wait and to show that no second ending follows.
    ticks(40);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(world.store().get_int("Stars"), 0);
}

// Each basket takes 0.13 s off the tween's duration: 2.0, 1.87, 1.74, 1.61. The shot in between
// stops the tween and starts it again, and must keep the shortened value instead of going back to
// the scene's 2.
TEST_F(BasketballTest, EachBasketShortensThePointerAndNoShotResetsIt) {
    EXPECT_FLOAT_EQ(pointer().duration, 2.0f);
    hoops().Goal();
    EXPECT_FLOAT_EQ(pointer().duration, 1.87f);
    full_shot();
    EXPECT_TRUE(at("/HUD/Shoot_Button").active_self()) << "re-armed";
    EXPECT_TRUE(at("/HUD/Ball_Pointer").active_self());
    EXPECT_TRUE(pointer().is_playing());
    EXPECT_FLOAT_EQ(pointer().duration, 1.87f);
    hoops().Goal();
    EXPECT_FLOAT_EQ(pointer().duration, 1.74f);
    hoops().Goal();
    EXPECT_FLOAT_EQ(pointer().duration, 1.61f);
    EXPECT_EQ(text("Goals"), "3");
    EXPECT_EQ(text("Board"), "3");
    EXPECT_TRUE(component<engine::Tween>("/HUD/Goals").is_playing());
    EXPECT_TRUE(component<engine::ParticleSystem>("/Goal_Effect").is_emitting());
    // All three Goal() calls are counted here, the one before the shot and the two after it.
    EXPECT_EQ(component<engine::AudioSource>("/Goal_Effect").play_count(), 3u);
    EXPECT_EQ(component<engine::AudioSource>("/Sounds/Goal").play_count(), 3u);
}

TEST_F(BasketballTest, TheTutorialFreezesThePlayOnceAndTheTapClosesIt) {
    hoops().Tutorail_On();
    EXPECT_FLOAT_EQ(world.time().scale(), 0.0f);
    EXPECT_TRUE(at("/HUD/Tutorial").active_self());
    EXPECT_TRUE(at("/HUD/Shoot_Button/Hint").active_self());
    // Frames go by while the time scale is 0; the panel is closed by the tap and not by waiting.
    ticks(10);
    hoops().Shoot_Function();
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
    EXPECT_FALSE(at("/HUD/Tutorial").active_self());
    EXPECT_FALSE(at("/HUD/Shoot_Button/Hint").active_self());
    ticks(kShotTicks);
    ASSERT_TRUE(at("/HUD/Shoot_Button").active_self());
    // The second call comes with the button armed again, just as at the first, yet it must neither
    // stop time nor open the panel.
    hoops().Tutorail_On();
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
    EXPECT_FALSE(at("/HUD/Tutorial").active_self());
}

} // namespace
