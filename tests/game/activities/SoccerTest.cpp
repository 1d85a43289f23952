/*
 * Tests Soccer_Manager at two scales. The first group uses a small JSON level and calls
 * Throw_Ball, Is_Hit_Able, Hit_Function and Missed directly, checking to the step when counts,
 * texts, forces and the next wind-up appear. The second group loads the shipped level and lets its
 * own trigger open the hit window, then measures the flight of the kicked ball against the goal. A
 * throw leads to a window, a kick or a miss, and then to the next wind-up; the first window also
 * freezes game time until the kick.
 */
#include "app/program/Assets.h"
#include "engine/anim/Animator.h"
#include "engine/camera/CameraNoise.h"
#include "engine/core/Transform.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "game/activities/Soccer_Manager.h"
#include "game/level/Game_Manager.h"
#include "game/level/Trigger_Event.h"
#include "game/projectile/CannonController.h"
#include "game/register_game.h"
#include "tests/game/GameFixture.h"

#include <glm/gtx/string_cast.hpp>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The soccer level in miniature: the player, the opponent's launcher 8 units ahead aimed at a
// cursor at the player's feet, the goal behind the opponent, the shaking view and the HUD.
const char* const kLevel = R"({
  "controllers": {"Kicks": {"states": [{"name": "Idle", "clip": "Idle"}, {"name": "Hit", "clip": "Idle"}]}},
  "clips": {"Idle": {"length": 1, "loop": true, "tracks": []}},
  "materials": {"Arc": {"color": [0, 1, 0, 1]}},
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    {"name": "Player", "components": [{"type": "Animator", "controller": "Kicks"}], "children": [
        {"name": "Kid", "components": [{"type": "Props_Script"}]}]},
    {"name": "Levels", "children": [{"name": "Soccer"}]},
    {"name": "Game_Manager", "components": [{"type": "Game_Manager", "Player": "/Player",
        "Level_Container": "/Levels", "Brain_Cam": "/Camera"}]},
    {"name": "Opponent", "transform": {"position": [0, 0, 8]}, "components": [{"type": "Animator", "controller": "Kicks"}],
     "children": [{"name": "Fake_Ball", "active": false}]},
    {"name": "Launcher", "transform": {"position": [0, 1, 8]}, "components": [
        {"type": "CannonController", "cannonBase": "/Launcher/Base", "turret": "/Launcher/Base/Turret",
         "firePoint": "/Launcher/Base/Turret/FirePoint", "anim": "/Launcher", "projectilePrefab": "Kicked_Ball",
         "projectileArc": "/Launcher/Arc"},
        {"type": "CannonInterface", "targetCursor": "/Feet", "cannon": "/Launcher", "timeOfFlightText": "/HUD/Flight",
         "defaultFireAngle": 30},
        {"type": "LegacyAnimation"}],
     "children": [{"name": "Base", "children": [{"name": "Turret", "children": [{"name": "FirePoint"}]}]},
                  {"name": "Arc", "components": [{"type": "LineRenderer", "material": "Arc"}, {"type": "ProjectileArc"}]}]},
    {"name": "Feet", "transform": {"position": [0, 0.3, 0]}, "components": [{"type": "Cursor"}]},
    {"name": "Goal", "transform": {"position": [0, 0, 14]}},
    {"name": "Shake_View", "components": [{"type": "VirtualCamera"}, {"type": "CameraNoise"}, {"type": "CameraShaker"}]},
    {"name": "Kick_Effect", "transform": {"position": [0.5, 3, 0.5]},
     "components": [{"type": "ParticleSystem", "play_on_awake": false, "looping": false}]},
    {"name": "HUD", "children": [
        {"name": "Flight", "components": [{"type": "Text"}]},
        {"name": "Result", "active": false, "components": [{"type": "Text"}]},
        {"name": "Balls", "components": [{"type": "Text", "text": "3"}, {"type": "Tween", "id": "Used", "kind": 1,
            "from": [1, 1, 1, 0], "to": [1.2, 1.2, 1.2, 0], "autoplay": false}]},
        {"name": "Score", "components": [{"type": "Text", "text": "0"}]},
        {"name": "Kick_Button", "active": false},
        {"name": "Tutorial", "active": false}]},
    {"name": "Soccer_Manager", "components": [{"type": "Soccer_Manager", "manager": "/Game_Manager",
        "Reset_Delay": 1.0, "Throw_Delay": 0.5, "Force": 400, "Down_Value": 0.1, "Force_Delay": 0.25,
        "Shoot_Script": "/Launcher", "Ai": "/Opponent", "Player": "/Player", "Fake_Ball": "/Opponent/Fake_Ball",
        "Shoot_Button": "/HUD/Kick_Button", "tutorail_Panel": "/HUD/Tutorial", "Virtual_Cam": "/Shake_View",
        "Goal": "/Goal", "Hit_Partical": "/Kick_Effect", "Missed_Text": "/HUD/Result", "Shoots_Text": "/HUD/Balls",
        "Score_Text": "/HUD/Score", "Balls_Remaining": 3, "Goals_Required": 2}]}]})";

// Fixture for the small level. Its tests open and close the hit window by hand, so the ball's real
// position does not decide whether a kick counts.
class SoccerTest : public game_test::CleanGameFixture {
protected:
    SoccerTest() {
        tick = kTick;
        build(kLevel);
        ticks(1);
    }
    game::Soccer_Manager& soccer() { return component<game::Soccer_Manager>("/Soccer_Manager"); }
    std::string text(const std::string& name) { return component<engine::Text>("/HUD/" + name).text; }
    bool winding_up() { return at("/Opponent/Fake_Ball").active_self(); }
    // Counts the thrown balls among the scene's root objects; the comparison adds 1 for each
    // match.
    int balls() {
        int n = 0;
        for (const auto& root : world.roots())
            n += root->name() == "Kicked_Ball";
        return n;
    }
    // Meant for moments with a single ball in the scene, since a name lookup cannot tell two of
    // them apart.
    engine::GameObject* ball() { return world.find("Kicked_Ball"); }
    // From the decision to the ball leaving the launcher.
    void throw_one() {
        soccer().Throw_Ball();
        seconds(kResetDelay + kThrowDelay);
        // A failed assertion here leaves this helper only; the calling test carries on.
        ASSERT_NE(ball(), nullptr);
    }
    // The camera shake is observed through the gain of its noise, which rises when a kick's force
    // is applied.
    float shake() { return component<engine::CameraNoise>("/Shake_View").amplitude_gain; }

    static constexpr float kTick = 0.05f;
    // Must equal Reset_Delay and Throw_Delay in the level above, since the waits in the tests are
    // built from them.
    static constexpr float kResetDelay = 1.0f;
    static constexpr float kThrowDelay = 0.5f;
};

TEST_F(SoccerTest, TheCountDropsAtTheWindUpAndTheButtonWaitsForTheTutorial) {
    soccer().Throw_Ball();
    // Stops one step, 0.05 s, before the wind-up, so the next step alone must change the count.
    seconds(kResetDelay - kTick);
    EXPECT_EQ(text("Balls"), "3");
    ticks(1);
    EXPECT_TRUE(winding_up());
    EXPECT_EQ(text("Balls"), "2") << "at the wind-up, before any ball flies";
    EXPECT_TRUE(component<engine::Tween>("/HUD/Balls").is_playing());
    EXPECT_EQ(balls(), 0);
    EXPECT_FALSE(at("/HUD/Kick_Button").active_self()) << "the first ball is kicked from the tutorial";
    EXPECT_EQ(component<engine::Animator>("/Opponent").current_state(), "Hit");
    seconds(kThrowDelay);
    EXPECT_FALSE(winding_up());
    EXPECT_EQ(balls(), 1);
}

TEST_F(SoccerTest, AKickWithTheWindowClosedBringsNoForcePointOrNextThrow) {
    // The first ball is played out because its window brings up the tutorial. The second ball is
    // the one used for the late kick.
    throw_one();
    soccer().Is_Hit_Able(true);
    soccer().Hit_Function(); // the tutorial's kick, inside the window
    // 2 s after the kick plus 1 s and 0.5 s: 3.5 s in which the point is given, the next wind-up
    // runs and the second ball flies.
    seconds(2.0f + kResetDelay + kThrowDelay);
    ASSERT_EQ(text("Score"), "1");
    ASSERT_EQ(balls(), 2);
    soccer().Is_Hit_Able(false);
    // Taken before the late kick, so the check below compares with the camera's resting state,
    // whatever value that has.
    const float idle = shake();
    const std::string left = text("Balls");

    soccer().Hit_Function();
    EXPECT_EQ(component<engine::Animator>("/Player").current_state(), "Hit") << "the kick still plays";
    EXPECT_FALSE(at("/HUD/Kick_Button").active_self());
    // Longer than the 3.5 s a counted kick needs to bring the next ball, so any wrongly started
    // sequence would have shown itself.
    seconds(4.0f);
    EXPECT_EQ(text("Score"), "1");
    EXPECT_FLOAT_EQ(shake(), idle) << "no force: no shake";
    EXPECT_EQ(text("Balls"), left) << "no next wind-up";
    EXPECT_EQ(balls(), 2);
    EXPECT_FALSE(winding_up());
}

// Follows one kick along its timeline: force at 0.25 s, point at 1.5 s, next wind-up at 3 s.
TEST_F(SoccerTest, AKickInsideTheWindowScoresOnceInGreenAndWindsUpTwoSecondsPlusTheDelayLater) {
    throw_one();
    soccer().Is_Hit_Able(true);
    EXPECT_FLOAT_EQ(world.time().scale(), 0.0f) << "the first window freezes the game under the tutorial";
    EXPECT_TRUE(at("/HUD/Tutorial").active_self());
    // Steps taken while the time scale is 0; the kick must still find the ball and start the
    // sequence afterwards.
    ticks(10);
    soccer().Hit_Function();
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
    EXPECT_FALSE(at("/HUD/Tutorial").active_self());
    engine::GameObject* kicked = ball();
    // Copied before the force arrives, so that the comparison below shows the change the kick
    // made.
    const engine::Vec3 before = component<engine::Rigidbody>(kicked->path()).velocity();
    seconds(0.25f);
    EXPECT_FLOAT_EQ(shake(), 0.5f) << "the force and the shake come Force_Delay after the kick";
    EXPECT_TRUE(component<engine::ParticleSystem>("/Kick_Effect").is_emitting());
    // The effect starts at a height of 3 in the level and is brought down to Down_Value, 0.1, when
    // it plays.
    EXPECT_FLOAT_EQ(at("/Kick_Effect").transform().position().y, 0.1f);
    // The force is handed to the physics at 0.25 s and shows in the velocity after a further step.
    ticks(1);
    EXPECT_GT(component<engine::Rigidbody>(kicked->path()).velocity().z, before.z) << "toward the goal";
    // Six steps, 0.3 s, have passed since the kick. These 1.15 s lead to 1.45 s, one step before
    // the point.
    seconds(1.5f - 0.25f - 2 * kTick);
    EXPECT_EQ(text("Score"), "0");
    ticks(1);
    EXPECT_EQ(text("Score"), "1");
    EXPECT_EQ(text("Result"), "Good Hit");
    EXPECT_EQ(component<engine::Text>("/HUD/Result").color, engine::Vec4(0, 1, 0, 1));
    // A ball that has scored loses its tag and is slowed by drag, although it stays in the scene.
    EXPECT_EQ(kicked->tag(), "Untagged");
    EXPECT_FLOAT_EQ(component<engine::Rigidbody>(kicked->path()).drag, 5.0f);
    // From 1.5 s to 2.95 s after the kick, again one step short of the event.
    seconds(0.5f + kResetDelay - kTick);
    EXPECT_FALSE(winding_up());
    ticks(1);
    EXPECT_TRUE(winding_up()) << "2 s + Reset_Delay after the kick";
    EXPECT_TRUE(at("/HUD/Kick_Button").active_self())
        << "after the tutorial, the button shows at the wind-up";
    EXPECT_EQ(balls(), 1) << "the kicked ball stays in the scene";
}

TEST_F(SoccerTest, AMissDestroysTheBallAndTheNextWindUpFollows) {
    throw_one();
    soccer().Missed();
    EXPECT_EQ(text("Result"), "Missed");
    EXPECT_EQ(component<engine::Text>("/HUD/Result").color, engine::Vec4(1, 0, 0, 1));
    EXPECT_TRUE(at("/HUD/Result").active_self());
    // The ball is gone after one step; the check is not made straight after Missed.
    ticks(1);
    EXPECT_EQ(balls(), 0);
    // With the step above this makes 2.95 s, so the wind-up is due in the next one, at 3 s. A miss
    // keeps the same rhythm as a hit.
    seconds(2.0f + kResetDelay - 2 * kTick);
    EXPECT_FALSE(winding_up());
    ticks(1);
    EXPECT_TRUE(winding_up());
}

TEST_F(SoccerTest, TheLastKickReachingTheRequirementPasses) {
    // Any value other than the expected 0 would do; it shows that passing really writes to the
    // store.
    world.store().set_int("Stars", 7);
    int completes = 0;
    soccer().OnComplete.add_listener([&] { ++completes; });
    // One ball and one goal needed, so a single kick both uses up the attempts and reaches the
    // requirement.
    soccer().Balls_Remaining = 1;
    soccer().Goals_Required = 1;
    throw_one();
    soccer().Is_Hit_Able(true);
    soccer().Hit_Function();
    // The result is settled and stored 2 s after the kick; OnComplete follows 0.75 s later.
    seconds(2.0f);
    EXPECT_FALSE(component<engine::Animator>("/Player").apply_root_motion);
    EXPECT_EQ(world.store().get_int("Stars"), 0);
    seconds(0.75f);
    EXPECT_EQ(completes, 1);
}

// The shipped level, kicked as the tutorial asks: at the player's feet, while the hit window is open.
// A fresh level for each kick, so no kick leaves anything behind for the next.
struct ShippedSoccer {
    // Owned by the struct, so two instances share no scene, store or clock.
    engine::World world;
    // frame counts steps since the first kick. entered and left hold the frame in which the second
    // ball came into the zone and went out of it, or -1 until that happens.
    int frame = 0, entered = -1, left = -1;

    ShippedSoccer() {
        // The types have to be registered and the level number stored before the scene is loaded,
        // because loading builds the objects from them.
        game::register_game_types(world.registry());
        world.scenes().set_assets(app::find_assets());
        world.store().set_int("Level", 3);
        world.scenes().load_now("Gameplay");
    }
    void frames(int n) {
        // The counter goes up after the step, so a listener called during the first step sees 0.
        // An event recorded at frame n has therefore happened once n + 1 steps have run.
        for (int i = 0; i < n; ++i, ++frame)
            world.step(1.0f / 60.0f);
    }
    engine::GameObject& at(const std::string& below) {
        engine::GameObject* o = world.find_path("/Levels/Soccer/" + below);
        if (!o) throw std::runtime_error("no object at " + below);
        return *o;
    }
    game::Soccer_Manager& soccer() { return at("Soccer_Manager").require_component<game::Soccer_Manager>(); }
    engine::GameObject* ball() {
        // The launcher's current ball, or null when there is none. It changes to the next ball at
        // each throw, which is how the listeners below tell the second from the first.
        return at("Launcher").require_component<game::CannonController>().Instanciated_Ball.try_get();
    }

    // Into play up to the first ball's window, which freezes the game under the tutorial, and that
    // ball kicked from the tutorial at once; from then on frames are counted and the second ball's
    // window noted.
    bool kick_the_first_ball() {
        bool skipped = false;
        const auto frozen_on_a_ball = [&] {
            // The launcher is looked up first because at() throws while the level is not there
            // yet.
            return world.find_path("/Levels/Soccer/Launcher") && ball() && world.time().scale() == 0.0f;
        };
        // Gives up after 1800 frames, 30 s; the function then returns false and the caller's
        // assertion reports it.
        for (int f = 0; f < 60 * 30 && !frozen_on_a_ball(); ++f) {
            // The cutscene can be skipped once its handler exists, and the flag keeps it from
            // being skipped again on later frames.
            if (!skipped && world.find("Handler")) {
                world.find_path("/Game_Manager")->require_component<game::Game_Manager>().Skip_Cutscene();
                skipped = true;
            }
            frames(1);
        }
        if (!frozen_on_a_ball()) return false;
        auto& zone = at("Kick_Zone").require_component<game::Trigger_Event>();
        // Only the second ball's window counts: the first one leaves the zone after its kick.
        engine::GameObject* first = ball();
        // The first ball is compared by address and not followed, so the pointer does no harm
        // after that ball is gone. The listeners capture this, so the struct must stay where it
        // is.
        zone.On_Enter.add_listener([this, first] {
            if (ball() != first && entered < 0) entered = frame;
        });
        zone.On_Exit.add_listener([this, first] {
            if (ball() != first && entered >= 0 && left < 0) left = frame;
        });
        soccer().Hit_Function();
        // Counting starts at the kick, which makes frame numbers from one run usable in another.
        frame = 0;
        return true;
    }
};

// The kick replaces the ball's flight: kicked high as the window opens, in the middle of it, or at
// the player's feet as it closes, the ball leaves with the kick's own velocity and nothing of the
// throw's, and flies on to the goal line under the bar.
TEST(SoccerShipped, AKickAnywhereInTheWindowLeavesWithTheKicksOwnVelocity) {
    int opens = -1, closes = -1;
    {
        // A first run without a second kick finds out when the window opens and closes. The later
        // runs repeat the same steps in a fresh world, so they can rely on these numbers.
        ShippedSoccer probe;
        ASSERT_TRUE(probe.kick_the_first_ball()) << "the first window never opened";
        while (probe.frame < 60 * 8 && probe.left < 0)
            probe.frames(1);
        opens = probe.entered;
        closes = probe.left;
    }
    ASSERT_GE(opens, 0) << "the second ball never reached the player";
    // Leaves room for the three cases: with a gap of at least 3, the last one falls after the
    // first and none lies outside the window. If it opens at 40 and closes at 50, the cases run
    // 41, 45 and 49 frames.
    ASSERT_GT(closes, opens + 2);
    struct Case {
        const char* name;
        int frame; // from the first ball's kick
    };
    const std::vector<Case> cases = {
        {"as it opens", opens + 1}, {"in the middle", (opens + closes) / 2}, {"as it closes", closes - 1}};
    engine::Vec3 first_launch(0.0f);
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(cases[c].name);
        ShippedSoccer run;
        ASSERT_TRUE(run.kick_the_first_ball());
        run.frames(cases[c].frame);
        // Confirms that this run really stands where the probe predicted, with the second ball
        // inside the zone.
        ASSERT_GE(run.entered, 0);
        ASSERT_LT(run.left, 0) << "still inside the window";
        engine::GameObject* ball = run.ball();
        ASSERT_NE(ball, nullptr);
        // The ball must still carry the throw's speed, or the test could not show that the kick
        // replaces it.
        ASSERT_LT(ball->require_component<engine::Rigidbody>().velocity().z, 0.0f) << "coming at the player";
        game::Soccer_Manager& soccer = run.soccer();
        soccer.Hit_Function();
        auto& body = ball->require_component<engine::Rigidbody>();
        // The kick alone: one step of its force, and of gravity.
        const engine::Transform& aim = run.at("Goal").transform();
        constexpr float kStep = engine::PhysicsWorld::fixed_step;
        // Change of velocity is force times time divided by mass. The force points along the
        // goal's forward axis with half as much along its up axis, so for a Force of 400 the parts
        // are 400 and 200. One step of gravity is added because it acts in the same step.
        const engine::Vec3 kick = (aim.forward() * soccer.Force + aim.up() * (soccer.Force * 0.5f)) *
                                      (kStep / engine::PhysicsWorld::effective_mass(body.mass())) +
                                  run.world.system<engine::PhysicsWorld>()->gravity() * kStep;
        engine::Vec3 launch(0.0f);
        // The kick's force comes after a delay, so the loop waits up to 60 frames for the ball to
        // turn toward the goal and keeps the first velocity that does.
        for (int f = 0; f < 60 && launch.z <= 0.0f; ++f) {
            run.frames(1);
            if (body.velocity().z > 0.0f) launch = body.velocity();
        }
        ASSERT_GT(launch.z, 0.0f) << "never kicked";
        // A ball rolling at the feet gives a little of the kick to the ground in the step it leaves it.
        const float slack = 0.02f * glm::length(kick);
        EXPECT_LT(glm::length(launch - kick), slack)
            << glm::to_string(launch) << " for " << glm::to_string(kick);
        if (c == 0) first_launch = launch;
        // For the first case this compares the launch with itself; it gains its meaning with the
        // second and third.
        EXPECT_LT(glm::length(launch - first_launch), slack) << "the same kick, the same launch";

        const float line = aim.position().z;
        const float radius = ball->require_component<engine::SphereCollider>().radius();
        const float bar = run.at("Goal/Bar").transform().position().y;
        engine::Vec3 was = ball->transform().position();
        bool crossed = false;
        for (int f = 0; f < 120 && !crossed; ++f) {
            run.frames(1);
            const engine::Vec3 now = ball->transform().position();
            // The ball passes the line between two frames, so its height there is interpolated.
            // From z 13.8 to 14.2 with the line at 14, a height going from 1.0 to 1.2 gives 1.1.
            // The condition makes now.z greater than was.z, so the division is never by zero.
            if (was.z < line && now.z >= line) {
                const float y = was.y + (now.y - was.y) * (line - was.z) / (now.z - was.z);
                EXPECT_GT(y, radius) << "in the air at the goal line";
                // The ball's top is compared with the bar's position, so touching the bar counts
                // as too high.
                EXPECT_LT(y + radius, bar) << "under the bar";
                crossed = true;
            }
            was = now;
        }
        EXPECT_TRUE(crossed) << "never reached the goal line";
    }
}

// A ball over the bar lands on the roof of the net and stays out of the goal.
TEST(SoccerShipped, TheNetsRoofHoldsABallDroppedOnIt) {
    ShippedSoccer run;
    ASSERT_TRUE(run.kick_the_first_ball());
    engine::GameObject* ball = run.ball();
    ASSERT_NE(ball, nullptr);
    run.frames(30); // past the kick's force
    const engine::Transform& roof = run.at("Goal/Net_Top").transform();
    const float radius = ball->require_component<engine::SphereCollider>().radius();
    // One unit above the roof and half a unit to the side. Setting the velocity as well wipes out
    // what was left of the kick, so the ball comes straight down at 6 units per second.
    ball->transform().set_position(roof.position() + engine::Vec3(0.5f, 1.0f, 0.0f));
    ball->require_component<engine::Rigidbody>().set_velocity(engine::Vec3(0.0f, -6.0f, 0.0f));
    // At that speed 90 frames, 1.5 s, would carry the ball about 9 units down if nothing held it.
    run.frames(90);
    // A ball at rest on the roof has its centre about one radius above the surface. Asking for
    // half a radius allows for some sinking in, and still fails for a ball that has dropped
    // through.
    EXPECT_GT(ball->transform().position().y, roof.position().y + radius * 0.5f)
        << glm::to_string(ball->transform().position());
}

} // namespace
