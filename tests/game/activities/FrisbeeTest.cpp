/*
 * Runs one Catch_nd_Throw_Manager through whole throwing cycles in a small level built from JSON,
 * and checks what it leaves in the labels, the animator, the cameras and the store. Close_Tutorial
 * starts the first cycle; from there the manager advances on simulated time, while the tests call
 * On_Ring and Catch_Checker by hand once the frisbee has left the launcher. The order matters:
 * On_Ring must come after the cycle has started and before Catch_Checker, or the throw is judged a
 * miss. The waits are sums of the manager's own delays, so changing a delay there moves the
 * expected moments here.
 */
#include "engine/anim/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Transform.h"
#include "engine/media/MeshRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/activities/Catch_nd_Throw_Manager.h"
#include "tests/game/GameFixture.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// The frisbee level in miniature: the character with a disc prop and two walking states, the
// thrower with its two orientations, the launcher aimed at the cursor, five projectile spots (a
// start, three targets and a last entry far off to the side), the ring, the close-up view, the two
// movement buttons and the labels.
const char* const kLevel = R"({
  "controllers": {
    "Walker": {"states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk_Right", "clip": "Idle"},
                          {"name": "Walk_Left", "clip": "Idle"}, {"name": "Catch_State", "clip": "Idle"},
                          {"name": "Catch", "clip": "Idle"}, {"name": "Happy", "clip": "Idle"}, {"name": "Sad", "clip": "Idle"}],
               "parameters": {"Right": false, "Left": false},
               "transitions": [{"from": "Any", "to": "Walk_Right", "param": "Right", "value": true},
                               {"from": "Any", "to": "Walk_Left", "param": "Left", "value": true}]},
    "Thrower": {"states": [{"name": "Idle", "clip": "Idle"}, {"name": "Throw", "clip": "Idle"}]}},
  "clips": {"Idle": {"length": 1, "loop": true, "tracks": []}},
  "materials": {"Arc": {"color": [0, 1, 0, 1]}},
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    {"name": "Player", "components": [{"type": "Animator", "controller": "Walker"}], "children": [
        {"name": "Kid", "components": [{"type": "Props_Script", "Frisbee": ["/Player/Kid/Disc"]}],
         "children": [{"name": "Disc", "active": false, "children": [
             {"name": "Look", "components": [{"type": "MeshRenderer", "mesh": 2}]}]}]}]},
    {"name": "Thrower", "transform": {"position": [0, 0, 12]}, "components": [{"type": "Animator", "controller": "Thrower"}]},
    {"name": "Facing", "children": [{"name": "After_Catch", "transform": {"rotation": [0, 90, 0]}},
                                    {"name": "Throwing", "transform": {"rotation": [0, 180, 0]}}]},
    {"name": "Launcher", "transform": {"position": [0, 1.5, 12]}, "components": [
        {"type": "CannonController", "cannonBase": "/Launcher/Base", "turret": "/Launcher/Base/Turret",
         "firePoint": "/Launcher/Base/Turret/FirePoint", "anim": "/Launcher", "projectilePrefab": "Thrown_Disc",
         "projectileArc": "/Launcher/Arc"},
        {"type": "CannonInterface", "targetCursor": "/Cursor_Group/Cursor", "cannon": "/Launcher",
         "timeOfFlightText": "/HUD/Flight", "defaultFireAngle": 20},
        {"type": "LegacyAnimation"}],
     "children": [{"name": "Base", "children": [{"name": "Turret", "children": [{"name": "FirePoint"}]}]},
                  {"name": "Arc", "components": [{"type": "LineRenderer", "material": "Arc"}, {"type": "ProjectileArc"}]}]},
    {"name": "Cursor_Group", "active": false, "children": [{"name": "Cursor", "components": [{"type": "Cursor"}]}]},
    {"name": "Spots", "children": [
        {"name": "Start", "transform": {"position": [0, 1, 4]}},
        {"name": "Left", "transform": {"position": [-2, 1, 1]}},
        {"name": "Middle", "transform": {"position": [0, 1, 1]}},
        {"name": "Right", "transform": {"position": [2, 1, 1]}},
        {"name": "Last", "transform": {"position": [100, 1, 1]}}]},
    {"name": "Ring", "children": [{"name": "Sprite", "components": [{"type": "MeshRenderer", "mesh": 5},
        {"type": "Tween", "id": "Rotating", "kind": 2, "from": [0, 0, 0, 0], "to": [0, 360, 0, 0], "duration": 2, "loops": -1}]}]},
    {"name": "Close_Up", "active": false, "components": [{"type": "VirtualCamera"}]},
    {"name": "HUD", "children": [
        {"name": "Flight", "components": [{"type": "Text"}]},
        {"name": "Points", "components": [{"type": "Text"}]},
        {"name": "Balls", "components": [{"type": "Text"}]},
        {"name": "Result", "components": [{"type": "Text"}]},
        {"name": "Tutorial", "active": false},
        {"name": "Right", "active": false, "components": [{"type": "Image"}, {"type": "Button", "reports_held": true,
            "on_press": [{"target": "/Frisbee_Manager", "component": "Catch_nd_Throw_Manager", "op": "Move_Right", "arg": true}],
            "on_release": [{"target": "/Frisbee_Manager", "component": "Catch_nd_Throw_Manager", "op": "Move_Right", "arg": false}]}]},
        {"name": "Left", "active": false, "components": [{"type": "Image"}, {"type": "Button", "reports_held": true,
            "on_press": [{"target": "/Frisbee_Manager", "component": "Catch_nd_Throw_Manager", "op": "Move_Left", "arg": true}],
            "on_release": [{"target": "/Frisbee_Manager", "component": "Catch_nd_Throw_Manager", "op": "Move_Left", "arg": false}]}]}]},
    {"name": "Frisbee_Manager", "components": [{"type": "Catch_nd_Throw_Manager", "AI": "/Thrower", "Ring": "/Ring",
        "Ai_Pos": ["/Facing/After_Catch", "/Facing/Throwing"], "Shoot_Instance": "/Launcher",
        "Ring_Colors": [[1, 1, 1, 1], [0, 1, 0, 1]], "Cams": ["/Close_Up"], "Tutorail": "/HUD/Tutorial",
        "Cursor": "/Cursor_Group/Cursor", "Player": "/Player", "Right_Btn": "/HUD/Right", "Left_Btn": "/HUD/Left",
        "Points": "/HUD/Points", "Balls": "/HUD/Balls", "Missed": "/HUD/Result", "Shots_Left": 5,
        "Main_Cam": "/Camera", "Lerp_Speed": 2, "Delay": 0.5,
        "Projectile_Transforms": ["/Spots/Start", "/Spots/Left", "/Spots/Middle", "/Spots/Right", "/Spots/Last"]}]}]})";

// Shared setup and short accessors for the tests below. The accessors look their object up by path
// on every call, so they keep working after the manager has switched objects on or off.
class FrisbeeTest : public game_test::CleanGameFixture {
protected:
    FrisbeeTest() {
        // Set before the first step is taken, because ticks and seconds below are counted in this
        // step.
        tick = kTick;
        build(kLevel);
        // The held disc shows only once the thrown one has merged into it.
        component<engine::MeshRenderer>("/Player/Kid/Disc/Look").set_enabled(false);
        // The level runs one step before a test touches it, and the listeners are in place before
        // a round can end. They capture this, so the counters belong to the fixture and cover the
        // whole test.
        ticks(1);
        frisbee().OnComplete.add_listener([this] { ++completes; });
        frisbee().OnFailed.add_listener([this] { ++fails; });
    }
    game::Catch_nd_Throw_Manager& frisbee() {
        return component<game::Catch_nd_Throw_Manager>("/Frisbee_Manager");
    }
    std::string text(const std::string& name) { return component<engine::Text>("/HUD/" + name).text; }
    engine::Vec3 cursor() { return at("/Cursor_Group/Cursor").transform().position(); }
    engine::Animator& walker() { return component<engine::Animator>("/Player"); }
    // Tells the two entries of Ring_Colors apart: white is entry 0, the colour at the start of a
    // cycle, and green is entry 1, set by On_Ring.
    engine::Vec4 ring_colour() { return component<engine::MeshRenderer>("/Ring/Sprite").material().color; }
    // From the start of a cycle to the frisbee leaving the launcher: 6.5 s of aiming, 1 s of wind-up.
    void to_the_throw() { seconds(6.5f + 1.0f); }
    // Plays one full cycle and returns when the next is due. A catch takes 0.5 s, the level's
    // Delay, until it is called, and 3.7 s more for the close-up and the celebration; a miss takes
    // 2 s. With the 7.5 s before the throw that makes 11.7 s for a catch and 9.5 s for a miss.
    // Waiting too short a time would make the next call land in the wrong phase.
    void cycle(bool caught) {
        to_the_throw();
        if (caught) frisbee().On_Ring();
        frisbee().Catch_Checker();
        seconds(caught ? 0.5f + 3.7f : 2.0f);
    }
    // Matches a whole log line exactly; a line that merely contains the text does not count.
    bool logged(const std::string& line) {
        const auto& lines = world.log().lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // The delays tested here are whole multiples of this step: 0.5 s is 10 steps and 0.75 s is 15.
    // That lets a test stop one step short of an event and then take the step that brings it.
    static constexpr float kTick = 0.05f;
    int completes = 0;
    int fails = 0;
};

// One round of five throws: how many are caught, whether that passes, and the value expected under
// "Stars" in the store afterwards.
struct Round {
    int catches;
    bool passes;
    int stars;
};

class FrisbeeRoundTest : public FrisbeeTest, public ::testing::WithParamInterface<Round> {};

TEST_P(FrisbeeRoundTest, FiveCatchesPassWithOneStarAndFourFail) {
    const Round r = GetParam();
    // A starting value that no pass in this table writes. A failed round must leave the 7 alone,
    // while five catches must replace it with 1.
    world.store().set_int("Stars", 7);
    frisbee().Close_Tutorial();
    // The catches come first and the misses last: with 4 catches, throws 0 to 3 are caught and
    // throw 4 is missed. Five cycles use up the level's Shots_Left of 5.
    for (int i = 0; i < 5; ++i)
        cycle(i < r.catches);
    EXPECT_EQ(text("Points"), std::to_string(r.catches));
    EXPECT_EQ(text("Balls"), "0");
    EXPECT_EQ(logged("You Won"), r.passes);
    EXPECT_EQ(logged("You Lost"), !r.passes);
    // The win or loss is already logged here, but neither event may have fired yet. Checking the
    // sum catches an early call of either one.
    EXPECT_EQ(completes + fails, 0) << "the final event waits 0.75 s";
    seconds(0.75f);
    EXPECT_EQ(completes, r.passes ? 1 : 0);
    EXPECT_EQ(fails, r.passes ? 0 : 1);
    EXPECT_EQ(world.store().get_int("Stars"), r.stars);
}

// 4 and 5 catches sit on both sides of the pass mark, and 0 covers a round without a single point.
INSTANTIATE_TEST_SUITE_P(Frisbee, FrisbeeRoundTest,
                         ::testing::Values(Round{4, false, 7}, Round{5, true, 1}, Round{0, false, 7}));

// The target is picked at random, so the test starts many cycles and collects where the cursor
// lands. The three real targets have x values of -2, 0 and 2, so x alone identifies them, and the
// last entry at x = 100 would show up as a fourth value.
TEST_F(FrisbeeTest, TheLastEntryIsNeverATargetAndAFullFractionJumpsThere) {
    frisbee().Lerp_Speed = 5000.0f;
    // Far above the 300 starts below, so the attempts do not run out during the loop.
    frisbee().Shots_Left = 1000;
    std::set<float> targets;
    for (int i = 0; i < 300; ++i) {
        frisbee().Gameplay_Started();
        EXPECT_EQ(cursor(), at("/Spots/Start").transform().position()) << "each cycle starts at entry 0";
        EXPECT_TRUE(at("/Cursor_Group").active_self());
        ticks(1, 0.001f); // a fraction of 5: straight onto the target
        targets.insert(cursor().x);
    }
    // Exact float comparison is intended: a fraction of 1 or more must put the cursor on the
    // target itself, with no remainder and no overshoot. It also proves that each of the three
    // targets was drawn at least once.
    EXPECT_EQ(targets, (std::set<float>{-2.0f, 0.0f, 2.0f}));
}

TEST_F(FrisbeeTest, BelowAFullFractionTheCursorOnlyClosesIn) {
    // The list now holds Start, Left and Middle. Middle has become the last entry, which is not
    // drawn, so Left is the one possible target and the expected path is known.
    frisbee().Projectile_Transforms.resize(3); // one target only: start, target, last
    frisbee().Close_Tutorial();
    // Read after Close_Tutorial, since starting the cycle is what puts the cursor on entry 0.
    const engine::Vec3 start = cursor();
    const engine::Vec3 target = at("/Spots/Left").transform().position();
    ticks(1); // 0.05 s x 2 per second: a tenth of the way
    // From (0, 1, 4) toward (-2, 1, 1), a tenth of the way is (-0.2, 1, 3.7).
    EXPECT_TRUE(engine::math::approx_equal(cursor(), start + (target - start) * 0.1f));
    // Together with the first step this is 6.05 s, still inside the 6.5 s of aiming. Taking a
    // tenth of the remaining distance per step leaves about 0.9 to the power 121 of it, roughly
    // three millionths, so the cursor is very close but not equal to the target.
    seconds(6.0f);
    EXPECT_GT(glm::length(cursor() - start), 0.9f * glm::length(target - start));
    EXPECT_NE(cursor(), target);
}

// Being in the ring is forgotten when a cycle begins, so a catch needs an On_Ring during that
// cycle.
TEST_F(FrisbeeTest, ACharacterAlreadyInTheRingWhenACycleStartsIsNotInPlace) {
    // Called before the cycle on purpose; the ring turns green, and Close_Tutorial must undo both
    // the colour and the recorded state.
    frisbee().On_Ring();
    EXPECT_EQ(ring_colour(), engine::Vec4(0, 1, 0, 1));
    frisbee().Close_Tutorial();
    EXPECT_EQ(ring_colour(), engine::Vec4(1, 1, 1, 1));
    to_the_throw();
    // No On_Ring since the start of the cycle, so this check has to end in a miss.
    frisbee().Catch_Checker();
    EXPECT_EQ(text("Result"), "Missed");
    EXPECT_EQ(component<engine::Text>("/HUD/Result").color, engine::Vec4(1, 0, 0, 1));
    EXPECT_EQ(walker().current_state(), "Sad");
    // The length of a miss: when it is over the next cycle has already shown the movement buttons
    // again.
    seconds(2.0f);
    EXPECT_EQ(text("Points"), "0");
    EXPECT_EQ(text("Balls"), "4");
    EXPECT_TRUE(at("/HUD/Right").active_self()) << "the next cycle has begun";
    EXPECT_NE(world.find("Thrown_Disc"), nullptr) << "a missed frisbee stays where it fell";
}

// Covers the boundary case in which a button is switched off while it is still held down. The
// presses go through the level's on_press and on_release entries, so the wiring to Move_Right and
// Move_Left is tested as well.
TEST_F(FrisbeeTest, ASwitchedOffMovementButtonIgnoresPressesUntilSwitchedOn) {
    frisbee().Close_Tutorial();
    auto& right = component<engine::Button>("/HUD/Right");
    ASSERT_TRUE(right.press());
    EXPECT_TRUE(walker().get_bool("Right"));
    // The button is still held here, so the manager itself has to clear the walking flag; no
    // release has come to do it.
    frisbee().Stop_Moving_Right(false);
    EXPECT_FALSE(walker().get_bool("Right")) << "reaching the boundary stops the walk";
    EXPECT_FALSE(component<engine::Image>("/HUD/Right").raycast_target);
    // Ends the old press first, so the refused press below is due to the switched-off button and
    // not to one that is still down.
    right.release();
    EXPECT_FALSE(right.press());
    EXPECT_FALSE(walker().get_bool("Right"));
    auto& left = component<engine::Button>("/HUD/Left");
    EXPECT_TRUE(left.press()) << "the other way still walks";
    EXPECT_TRUE(walker().get_bool("Left"));
    left.release();
    EXPECT_FALSE(walker().get_bool("Left"));
    frisbee().Stop_Moving_Right(true);
    EXPECT_TRUE(right.press());
    EXPECT_TRUE(walker().get_bool("Right"));
}

// The catch is counted the moment it is called: "Nice Catch" never stands over the tally before it.
TEST_F(FrisbeeTest, TheCatchIsCalledAndCountedTogetherDelayAfterTheCheck) {
    frisbee().Close_Tutorial();
    to_the_throw();
    EXPECT_FALSE(at("/HUD/Right").active_self()) << "hidden from the wind-up on";
    EXPECT_EQ(text("Balls"), "4");
    // Kept as a pointer because the object is moved under the held disc below, which changes its
    // path.
    engine::GameObject* thrown = world.find("Thrown_Disc");
    ASSERT_NE(thrown, nullptr);
    frisbee().On_Ring();
    frisbee().Catch_Checker();
    EXPECT_TRUE(at("/Close_Up").active_self());
    EXPECT_FLOAT_EQ(component<engine::CameraBrain>("/Camera").default_blend, 0.0f) << "a cut to the close-up";
    EXPECT_EQ(walker().current_state(), "Catch");
    // Nine of the ten steps of Delay; the next single step must bring the text and the point
    // together.
    seconds(0.5f - kTick);
    EXPECT_EQ(text("Points"), "0");
    EXPECT_NE(text("Result"), "Nice Catch");
    ticks(1);
    EXPECT_EQ(text("Result"), "Nice Catch");
    EXPECT_EQ(text("Points"), "1") << "counted with the call";
    EXPECT_TRUE(at("/Player/Kid/Disc").active_self());
    EXPECT_EQ(thrown->parent(), &at("/Player/Kid/Disc"));
    // The thrown disc's own mesh is hidden once it has been attached to the hand, while the held
    // one's mesh appears within the following 0.3 s.
    EXPECT_FALSE(component<engine::MeshRenderer>(thrown->path() + "/Disc").enabled());
    seconds(0.3f);
    EXPECT_TRUE(component<engine::MeshRenderer>("/Player/Kid/Disc/Look").enabled());
    // One second after the catch was called.
    seconds(0.7f);
    EXPECT_EQ(walker().current_state(), "Happy");
    // The extra step carries the time just past the end of the close-up, 2.5 s after the call.
    seconds(1.5f + kTick);
    EXPECT_FALSE(at("/Close_Up").active_self());
    EXPECT_FLOAT_EQ(component<engine::CameraBrain>("/Camera").default_blend, 0.0f)
        << "a cut back too: a blend from the face round to the back passes through the head";
    // Brings the total since the check to 4.25 s, one step beyond the 4.2 s that cycle() allows
    // for a catch.
    seconds(1.2f);
    EXPECT_FLOAT_EQ(component<engine::CameraBrain>("/Camera").default_blend, 0.5f)
        << "the next throw blends again";
    // Looked up by name again, because the object behind thrown has been destroyed by now and the
    // pointer must not be used.
    EXPECT_EQ(world.find("Thrown_Disc"), nullptr) << "the caught frisbee is gone";
    EXPECT_TRUE(at("/HUD/Left").active_self()) << "the next cycle";
}

} // namespace
