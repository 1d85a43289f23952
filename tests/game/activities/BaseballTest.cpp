/*
 * Plays a pitching round on a tiny scene built from JSON, calling the manager's Throw_Ball, Hit,
 * Missed, Hit_Function and Tutorial_On by hand where a level's buttons and triggers would. World
 * steps then carry its timed waits and the ball's flight, and the tests read the outcome from the
 * HUD texts, animator states, time scale, store and ball position. Throw_Ball starts only the
 * first pitch of a round: after a hit or a miss, the next one follows by itself while balls
 * remain. Waits are written as sums of 2 s and Reset_Delay, so changing either timing moves the
 * moments checked.
 */
#include "engine/anim/Animator.h"
#include "engine/camera/CameraNoise.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/activities/BaseBall_Manager.h"
#include "game/level/Trigger_Event.h"
#include "tests/game/GameFixture.h"

#include <cmath>
#include <string>

namespace {

// The baseball level in miniature: a batter holding a bat, a pitcher, the reused ball flying from
// the throw point toward a destination 20 units away, the shaking view and the activity's HUD.
const char* const kLevel = R"({
  "controllers": {"Bats": {"states": [{"name": "Idle", "clip": "Idle"}, {"name": "Hit", "clip": "Idle"}]},
                  "Pitches": {"states": [{"name": "Idle", "clip": "Idle"}, {"name": "Throw", "clip": "Idle"}]}},
  "clips": {"Idle": {"length": 1, "loop": true, "tracks": []}},
  "objects": [
    {"name": "Camera", "transform": {"position": [0, 1, -3]}, "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    {"name": "Player", "components": [{"type": "Animator", "controller": "Bats"}], "children": [
        {"name": "Kid", "components": [{"type": "Props_Script", "Baseball": ["/Player/Kid/Helmet", "/Player/Kid/Bat"]}],
         "children": [{"name": "Helmet", "active": false}, {"name": "Bat", "active": false}]}]},
    {"name": "Levels", "children": [{"name": "Baseball"}]},
    {"name": "Game_Manager", "components": [{"type": "Game_Manager", "Player": "/Player",
        "Level_Container": "/Levels", "Brain_Cam": "/Camera"}]},
    {"name": "Pitcher", "components": [{"type": "Animator", "controller": "Pitches"}],
     "children": [{"name": "Hand_Ball"}]},
    {"name": "Throw_Point", "transform": {"position": [0, 1, 20]}},
    {"name": "Destination", "transform": {"position": [0, 1, 0]}},
    {"name": "Ball", "active": false, "components": [{"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
        {"type": "SphereCollider", "radius": 0.1}],
     "children": [{"name": "Seams"}, {"name": "Spin", "components": [{"type": "Tween", "kind": 2,
        "from": [0, 0, 0, 0], "to": [0, 0, 360, 0], "duration": 1, "loops": -1}]}]},
    {"name": "Shake_View", "components": [{"type": "VirtualCamera"}, {"type": "CameraNoise"}, {"type": "CameraShaker"}]},
    {"name": "Hit_Effect", "components": [{"type": "ParticleSystem", "play_on_awake": false, "looping": false}]},
    {"name": "HUD", "children": [
        {"name": "Result", "active": false, "components": [{"type": "Text"}]},
        {"name": "Balls", "components": [{"type": "Text", "text": "3"}]},
        {"name": "Score", "components": [{"type": "Text"}]},
        {"name": "Hit_Button", "active": false, "components": [{"type": "Tween", "kind": 1,
            "from": [1, 1, 1, 0], "to": [1.2, 1.2, 1.2, 0], "duration": 0.5, "autoplay": false}]},
        {"name": "Tutorial", "active": false}]},
    {"name": "Baseball_Manager", "components": [{"type": "BaseBall_Manager", "manager": "/Game_Manager",
        "Reset_Delay": 0.5, "Force": 600, "movementSpeed": 10, "Down_Value": 0.05, "Ai": "/Pitcher",
        "Player": "/Player", "AI_Ball": "/Pitcher/Hand_Ball", "Base_Ball": "/Ball", "Throw_Point": "/Throw_Point",
        "Shoot_Button": "/HUD/Hit_Button", "tutorail_Panel": "/HUD/Tutorial", "Ball_Destination": "/Destination",
        "Main_Cam": "/Camera", "Virtual_Cam": "/Shake_View", "Hit_Partical": "/Hit_Effect",
        "Missed_Text": "/HUD/Result", "Shoots_Text": "/HUD/Balls", "Score_Text": "/HUD/Score",
        "Balls_Remaining": 3, "Goals_Required": 2}]}]})";

class BaseballTest : public game_test::CleanGameFixture {
protected:
    BaseballTest() {
        tick = kTick;
        // A fatal failure inside build returns from build alone, so the constructor carries on. If
        // the manager was never attached, bat() then throws from at().
        build(kLevel);
        ticks(1);
        // The endings are counted rather than flagged, so a test can tell one firing from two.
        bat().OnComplete.add_listener([this] { ++completes; });
        bat().OnFailed.add_listener([this] { ++fails; });
    }
    game::BaseBall_Manager& bat() { return component<game::BaseBall_Manager>("/Baseball_Manager"); }
    engine::GameObject& hit_button() { return at("/HUD/Hit_Button"); }
    engine::Vec3 ball_position() { return at("/Ball").transform().position(); }
    // From the call to the ball leaving the throw point: two waits of Reset_Delay.
    void pitch_to_flight() {
        // The two waits are 1 s, or 20 ticks. The assertion after them ends only this helper: when
        // it fails, the calling test still runs on.
        bat().Throw_Ball();
        seconds(2 * kResetDelay);
        ASSERT_TRUE(at("/Ball").active_self());
    }
    // Steps the world, so each call also moves the ball on by a frame. It divides by the unscaled
    // tick, so the result is the flight speed only at time scale 1: 0.5 units in 0.05 s gives 10.
    float speed_over_one_frame() {
        const engine::Vec3 before = ball_position();
        ticks(1);
        return glm::length(ball_position() - before) / kTick;
    }

    // 0.05 s frames land every wait of a pitch on a frame.
    static constexpr float kTick = 0.05f;
    // Must equal Reset_Delay in kLevel, since the tests compute their waits from it. 0.5 s is 10
    // ticks.
    static constexpr float kResetDelay = 0.5f;
    int completes = 0;
    int fails = 0;
};

TEST_F(BaseballTest, TheHitButtonStaysHiddenAtTheWindUpUntilTheTutorialHasRun) {
    // The first wait ends in the wind-up and the second in the throw, so the checks after each
    // half see different stages of one pitch.
    bat().Throw_Ball();
    seconds(kResetDelay);
    EXPECT_FALSE(hit_button().active_self()) << "the first wind-up shows no button";
    EXPECT_EQ(component<engine::Text>("/HUD/Balls").text, "2") << "the count drops at the wind-up";
    EXPECT_EQ(component<engine::Animator>("/Pitcher").current_state(), "Throw");
    seconds(kResetDelay);
    EXPECT_FALSE(hit_button().active_self());

    // The level's event during the first pitch: the panel's button makes the first swing.
    bat().Tutorial_On();
    EXPECT_FLOAT_EQ(world.time().scale(), 0.0f);
    EXPECT_TRUE(at("/HUD/Tutorial").active_self());
    // Called directly, with no step between, because the time scale is 0 here and the swing itself
    // has to set it back to 1.
    bat().Hit_Function();
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
    EXPECT_FALSE(at("/HUD/Tutorial").active_self());
    EXPECT_EQ(component<engine::Animator>("/Player").current_state(), "Hit");

    bat().Missed();
    // No second Throw_Ball: the miss leads to the next pitch after 2 s, and its wind-up comes one
    // Reset_Delay later, 50 ticks in all.
    seconds(2.0f + kResetDelay);
    EXPECT_TRUE(hit_button().active_self()) << "from the second wind-up on";
    bat().Tutorial_On();
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f) << "the tutorial shows once";
}

TEST_F(BaseballTest, EveryHitSpeedsUpTheLaterPitches) {
    pitch_to_flight();
    const float first = speed_over_one_frame();
    EXPECT_NEAR(first, 10.0f, 1e-3f);
    // Two hits are all this level allows before a further flight can be measured: of its 3 balls,
    // the third is the one timed below.
    for (int hit = 0; hit < 2; ++hit) {
        bat().Hit();
        EXPECT_FALSE(component<engine::SphereCollider>("/Ball").enabled()) << "reported once";
        seconds(2.0f + 2 * kResetDelay);
    }
    ASSERT_EQ(component<engine::Text>("/HUD/Score").text, "2");
    EXPECT_EQ(component<engine::Text>("/HUD/Result").text, "Good Hit");
    EXPECT_EQ(component<engine::Text>("/HUD/Result").color, engine::Vec4(0, 1, 0, 1));
    EXPECT_TRUE(component<engine::SphereCollider>("/Ball").enabled()) << "the next ball can be hit";
    EXPECT_TRUE(component<engine::Rigidbody>("/Ball").is_kinematic()) << "the next ball flies by position";
    // The gain is checked over both hits together: 10 units a second becomes 10.8, or 0.54 units
    // in a frame.
    EXPECT_NEAR(speed_over_one_frame() - first, 0.8f, 1e-3f);
}

TEST_F(BaseballTest, AHitBallTakesTheCamerasAxesAndShakesTheView) {
    pitch_to_flight();
    // Ten ticks at 10 units a second take the ball about 5 units from the throw point, so the
    // effect's z cannot match by simply sitting at the start.
    ticks(10);
    const engine::Vec3 at_hit = ball_position();
    bat().Hit();
    EXPECT_FLOAT_EQ(component<engine::CameraNoise>("/Shake_View").amplitude_gain, 0.5f);
    EXPECT_NEAR(at("/Hit_Effect").transform().position().z, at_hit.z, 1e-4f);
    // The effect's height equals Down_Value in kLevel, although the ball flies at y = 1.
    EXPECT_FLOAT_EQ(at("/Hit_Effect").transform().position().y, 0.05f);
    ticks(1);
    const engine::Vec3 v = component<engine::Rigidbody>("/Ball").velocity();
    EXPECT_GT(v.z, 0.0f) << "along the camera's forward axis, back past the pitcher";
    EXPECT_GT(v.y, 0.0f) << "and up";
    // The upward part is half the forward part: with v.z at 12, v.y may lie between 5.4 and 6.6.
    EXPECT_NEAR(v.y / v.z, 0.5f, 0.05f);
}

TEST_F(BaseballTest, TheLastBallMissedWithTheRequiredScorePasses) {
    const struct {
        int score;
        bool passes;
    } cases[] = {{2, true}, {1, false}};
    // Both rounds share one world, so everything a round changes and a check reads is set again at
    // the top or the bottom of the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        world.store().set_int("Stars", 7);
        completes = fails = 0;
        // Set before the pitch, because the count drops at the wind-up. This ball is then the
        // last, and the miss leads to an ending instead of another pitch.
        bat().Balls_Remaining = 1;
        bat().Score = c.score;
        pitch_to_flight();
        bat().Missed();
        EXPECT_FALSE(at("/Ball").active_self());
        seconds(2.0f);
        EXPECT_FALSE(at("/Player/Kid/Bat").active_self()) << "the bat goes at the ending";
        EXPECT_FALSE(component<engine::Animator>("/Player").apply_root_motion);
        seconds(0.75f);
        EXPECT_EQ(completes, c.passes ? 1 : 0);
        EXPECT_EQ(fails, c.passes ? 0 : 1);
        // Stars starts at 7, a value no ending here writes, so a pass that stores 0 differs from a
        // failure that leaves the store alone.
        EXPECT_EQ(world.store().get_int("Stars"), c.passes ? 0 : 7) << "two hits earn no star";
        // Without this, the second round could find the bat still hidden from the first and pass
        // its check for the wrong reason.
        at("/Player/Kid/Bat").set_active(true);
    }
}

TEST_F(BaseballTest, APauseHoldsTheWaitsAndTheBall) {
    bat().Throw_Ball();
    world.time().set_scale(0.0f);
    // 100 ticks are 5 s of stepping, ten times the first wait, so a wait that ignored the time
    // scale would have ended.
    ticks(100);
    EXPECT_EQ(component<engine::Text>("/HUD/Balls").text, "3") << "the first wait is held";
    world.time().set_scale(1.0f);
    seconds(2 * kResetDelay);
    ASSERT_TRUE(at("/Ball").active_self());
    ticks(4);
    const engine::Vec3 held = ball_position();
    world.time().set_scale(0.0f);
    ticks(50);
    // Compared exactly: under a scale of 0 the ball may not drift at all.
    EXPECT_EQ(ball_position(), held);
    world.time().set_scale(1.0f);
    EXPECT_NEAR(speed_over_one_frame(), 10.0f, 1e-3f);
}

// The level's tutorial event is a trigger on the ball's path. Whatever the frame time, the first ball
// stops there and the game freezes with it there, in time for the tutorial's swing; the tutorial
// seen, later balls fly on through.
TEST_F(BaseballTest, TheTutorialFreezeComesWithTheFirstBallAtTheTutorialPointAtAnyFrameTime) {
    engine::GameObject& point = world.create_object("Tutorial_Point");
    // On the ball's straight path from z = 20 to z = 0 at y = 1. The box is only 0.2 deep, far
    // less than one long frame's flight.
    point.transform().set_position({0, 1, 5});
    auto* volume = point.add_component<engine::BoxCollider>();
    volume->set_size({2, 2, 0.2f});
    volume->set_trigger(true);
    auto* relay = point.add_component<game::Trigger_Event>();
    relay->Tag = "Baseball";
    relay->On_Enter.add_listener([this] { bat().Tutorial_On(); });
    at("/Ball").set_tag("Baseball");
    // Set before the pitch so that the first flight already knows where to stop.
    bat().Tutorial_Point = point.ref();
    pitch_to_flight();

    world.step(0.1f);
    ASSERT_LT(ball_position().z, 20.0f);
    // From z = 19, 2 s at 10 units a second would cover 20 units, well beyond the point at z = 5.
    world.step(2.0f); // a frame that would carry the ball to the destination and past the plate
    EXPECT_NEAR(ball_position().z, 5.0f, 1e-4f) << "it waits at the point for the level's event";
    world.step(0.1f);
    EXPECT_TRUE(at("/HUD/Tutorial").active_self());
    EXPECT_FLOAT_EQ(world.time().scale(), 0.0f);
    EXPECT_NEAR(ball_position().z, 5.0f, 1e-4f) << "the freeze in the physics step holds this frame's flight";
    ticks(20);
    EXPECT_NEAR(ball_position().z, 5.0f, 1e-4f);

    bat().Hit_Function();
    EXPECT_NEAR(speed_over_one_frame(), 10.0f, 1e-3f) << "the swing lets the ball fly on";
    bat().Missed();
    seconds(2.0f + 2 * kResetDelay);
    ASSERT_TRUE(at("/Ball").active_self());
    // Again a 20 unit frame, enough for the whole flight, but this time the ball ends at the
    // destination and the time scale stays at 1.
    world.step(2.0f);
    EXPECT_NEAR(ball_position().z, 0.0f, 1e-4f) << "the tutorial seen, the point holds no ball";
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
}

} // namespace
