/*
 * Steps a World holding an Animator and reads back the transforms its clips write, to pin down how
 * states, blends, bool transitions, root motion and the binding of tracks to objects behave over
 * time. Controllers are mostly built in code from clips that hold x at one value, so x tells which
 * state is playing and how far a blend has come. Calls such as play, cross_fade and set_bool
 * choose what should happen, and the tests read the resulting pose after the next world step. The
 * last tests load controllers from scene JSON instead and check both a working one and the errors
 * for faulty ones.
 */
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::HasSubstr;

// An eighth of a second keeps every expected time exact in binary.
constexpr float kFrame = 0.125f;

// Holds x at `x` for `length` seconds.
std::shared_ptr<const Clip> hold_x(const std::string& name, float x, float length) {
    auto c = std::make_shared<Clip>();
    c->name = name;
    c->length = length;
    c->loop = true;
    // The empty path means the animator's own object, and a single key at 0 holds for the whole
    // length.
    c->tracks.push_back({"", ClipProperty::Position, {{0.0f, {x, 0, 0}}}, {}});
    return c;
}

// Builds a controller from its parts. The animator starts in the first state listed, so the order
// of the states matters to the tests; parameters and transitions may be left out.
std::shared_ptr<AnimatorController> controller(std::vector<AnimatorState> states,
                                               std::vector<AnimatorParameter> params = {},
                                               std::vector<AnimatorTransition> transitions = {}) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Test";
    c->states = std::move(states);
    c->parameters = std::move(params);
    c->transitions = std::move(transitions);
    return c;
}

// Members are initialized in the order they are declared, so the world has to come first, then the
// object made in it, then the animator added to that object.
class AnimatorTest : public ::testing::Test {
protected:
    World world;
    GameObject& object = world.create_object("Runner");
    Animator* animator = object.add_component<Animator>();

    // Steps in whole frames, rounded to the nearest: 0.25 s is 2 steps and 0.75 s is 6. Times that
    // are not multiples of kFrame would run a little longer or shorter than asked.
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            world.step(kFrame);
    }
    float x() const { return object.transform().local_position().x; }
};

TEST_F(AnimatorTest, CrossFadeLastsItsShareOfTheTargetsLength) {
    struct Case {
        // The share of the target state's length that the fade takes, not a time in seconds.
        float normalized;
        float target_length;
        float after;
        float expected_x;
        bool in_transition;
    };
    const Case cases[] = {
        {0.25f, 2.0f, 0.25f, 5.0f, true},   // a 0.5 s blend, half way
        {0.25f, 2.0f, 0.5f, 10.0f, false},  // and done
        {0.25f, 4.0f, 0.25f, 2.5f, true},   // the same share of a longer target: a 1 s blend
        {1.0f, 1.0f, 0.75f, 7.5f, true},    // a whole length
        {0.0f, 2.0f, 0.125f, 10.0f, false}, // at once
    };
    for (const Case& c : cases) {
        // Setting a new controller puts the animator back in Idle with no fade under way, so the
        // cases do not affect one another.
        animator->set_controller(
            controller({{"Idle", hold_x("Idle", 0, 1)}, {"Run", hold_x("Run", 10, c.target_length)}}));
        run(0.25f);
        ASSERT_FLOAT_EQ(x(), 0.0f);
        animator->cross_fade("Run", c.normalized);
        // The target counts as the current state from the moment the fade is asked for, not from
        // when it ends.
        EXPECT_EQ(animator->current_state(), "Run");
        run(c.after);
        EXPECT_FLOAT_EQ(x(), c.expected_x)
            << c.normalized << " of " << c.target_length << " after " << c.after;
        // In the second case exactly the blend's 0.5 s have passed, and that already counts as
        // finished.
        EXPECT_EQ(animator->is_in_transition(), c.in_transition) << c.normalized << " of " << c.target_length;
    }
}

TEST_F(AnimatorTest, ACrossFadeOfZeroSwitchesBeforeTheNextFrame) {
    animator->set_controller(controller({{"Idle", hold_x("Idle", 0, 1)}, {"Run", hold_x("Run", 10, 2)}}));
    run(0.25f);
    animator->cross_fade("Run", 0.0f);
    // No step lies between the call and these checks, so the switch has to happen inside
    // cross_fade itself. The pose follows with the next step.
    EXPECT_EQ(animator->current_state(), "Run");
    EXPECT_FALSE(animator->is_in_transition());
    EXPECT_FLOAT_EQ(animator->state_time(), 0.0f);
    world.step(kFrame);
    EXPECT_FLOAT_EQ(x(), 10.0f);
}

TEST_F(AnimatorTest, ThePreviousStatePlaysOnDuringTheBlend) {
    // Idle slides x from 0 to 8 over 1 s; fading to a still Run at 0 over 1 s from t = 0.5 s.
    auto slide = std::make_shared<Clip>();
    slide->length = 2.0f;
    // 16 units over 2 s is 8 units a second. The clip is longer than the test, so the slide is
    // still moving throughout the fade.
    slide->tracks.push_back({"", ClipProperty::Position, {{0.0f, {0, 0, 0}}, {2.0f, {16, 0, 0}}}, {}});
    animator->set_controller(controller({{"Idle", slide}, {"Run", hold_x("Run", 0, 1)}}));
    run(0.5f);
    ASSERT_FLOAT_EQ(x(), 4.0f);
    animator->cross_fade("Run", 1.0f);
    // Half of the one-second fade gives 8 * 0.5 + 0 * 0.5 = 4. Had Idle been frozen at the 4 it
    // showed when the fade began, x would be 2.
    run(0.5f);
    // Idle has reached 8 by now and weighs one half.
    EXPECT_FLOAT_EQ(x(), 4.0f);
    EXPECT_TRUE(animator->is_in_transition());
}

TEST_F(AnimatorTest, BoolTransitionsFireOncePerChangeAndOneAtATime) {
    // Each transition gives the state it leaves, the state it enters, the parameter it watches and
    // the value that fires it. These have no blend time, so x jumps to the new state's value in
    // the step that switches.
    animator->set_controller(controller(
        {{"Idle", hold_x("Idle", 0, 1)}, {"Run", hold_x("Run", 10, 1)}, {"Sprint", hold_x("Sprint", 20, 1)}},
        {{"running", false}, {"fast", false}},
        {{"Any", "Run", "running", true},
         {"Run", "Idle", "running", false},
         {"Run", "Sprint", "fast", true}}));
    run(0.25f);
    EXPECT_EQ(animator->current_state(), "Idle");
    EXPECT_FALSE(animator->get_bool("running"));
    animator->set_bool("running", true);
    EXPECT_TRUE(animator->get_bool("running"));
    world.step(kFrame);
    EXPECT_EQ(animator->current_state(), "Run");
    EXPECT_FLOAT_EQ(x(), 10.0f);
    // The step that switched already played Run for 0.125 s, so this one brings its time to 0.25;
    // a restart would leave it at 0.125.
    world.step(kFrame);
    // "Any" never re-enters the state it is in: Run goes on rather than restarting every frame.
    EXPECT_FLOAT_EQ(animator->state_time(), 0.25f);

    // From here both transitions out of Run hold at once, and their order in the list decides
    // between them.
    animator->set_bool("running", false);
    animator->set_bool("fast", true);
    world.step(kFrame);
    EXPECT_EQ(animator->current_state(), "Idle"); // the first that holds, and only one
    world.step(kFrame);
    EXPECT_EQ(animator->current_state(), "Idle"); // nothing leads from Idle on "fast"
}

// "go" satisfies both transitions from the start, so an update that kept following them would
// reach C in the first step.
TEST_F(AnimatorTest, TransitionsChainOneStepPerUpdate) {
    animator->set_controller(
        controller({{"A", hold_x("A", 0, 1)}, {"B", hold_x("B", 1, 1)}, {"C", hold_x("C", 2, 1)}},
                   {{"go", false}}, {{"A", "B", "go", true}, {"B", "C", "go", true}}));
    animator->set_bool("go", true);
    world.step(kFrame);
    EXPECT_EQ(animator->current_state(), "B");
    world.step(kFrame);
    EXPECT_EQ(animator->current_state(), "C");
}

TEST_F(AnimatorTest, RootMotionMovesAlongTheFacingInScaledTimeAndStopsWhenOff) {
    // The clip has no tracks, so root motion is the one thing here that can move the object.
    auto walk = std::make_shared<Clip>();
    walk->length = 1.0f;
    walk->loop = true;
    walk->root_velocity = {0, 0, 2}; // forward, in the object's own frame
    animator->set_controller(controller({{"Walk", walk}}));
    animator->apply_root_motion = true;
    // A quarter turn about y carries the clip's forward, +z, onto +x. Half a second at 2 units a
    // second then gives x = 1.
    object.transform().set_local_euler_angles({0, 90, 0}); // facing +x
    run(0.5f);
    EXPECT_TRUE(math::approx_equal(object.transform().position(), {1, 0, 0}))
        << format_vec(object.transform().position());
    // At half speed, 0.5 s of steps is 0.25 s of scaled time, which adds 2 * 0.25 = 0.5 and takes
    // x from 1 to 1.5.
    world.time().set_scale(0.5f);
    run(0.5f);
    EXPECT_TRUE(math::approx_equal(object.transform().position(), {1.5f, 0, 0}))
        << format_vec(object.transform().position());
    animator->apply_root_motion = false;
    run(0.5f);
    EXPECT_TRUE(math::approx_equal(object.transform().position(), {1.5f, 0, 0}))
        << format_vec(object.transform().position());
}

TEST_F(AnimatorTest, SwappingControllersStartsAfreshAndNullKeepsThePose) {
    // The two controllers share no state or parameter names, so anything carried over from one to
    // the other would show.
    auto first =
        controller({{"Idle", hold_x("Idle", 3, 1)}, {"Run", hold_x("Run", 10, 1)}}, {{"running", false}});
    auto second = controller({{"Swim", hold_x("Swim", 7, 1)}}, {{"diving", true}});
    animator->set_controller(first);
    animator->play("Run");
    animator->set_bool("running", true);
    run(0.25f);
    EXPECT_FLOAT_EQ(x(), 10.0f);

    animator->set_controller(second);
    EXPECT_EQ(animator->controller(), second);
    EXPECT_EQ(animator->current_state(), "Swim");
    EXPECT_TRUE(animator->get_bool("diving"));
    // The first controller's parameters are gone along with it: asking for one throws rather than
    // returning a stale or false value.
    EXPECT_THROW(animator->get_bool("running"), EngineError);
    run(0.25f);
    EXPECT_FLOAT_EQ(x(), 7.0f);

    animator->set_controller(nullptr);
    EXPECT_EQ(animator->controller(), nullptr);
    EXPECT_EQ(animator->current_state(), "");
    // The position is set by hand after the controller is removed, so it stays at 5 only if
    // nothing writes the pose any more.
    object.transform().set_local_position({5, 0, 0});
    run(0.25f);
    EXPECT_FLOAT_EQ(x(), 5.0f);

    // Back on the first: its own defaults, not what was set before.
    animator->set_controller(first);
    // Both the state played and the bool set earlier are forgotten. They must not be written into
    // the controller, which several animators may share.
    EXPECT_EQ(animator->current_state(), "Idle");
    EXPECT_FALSE(animator->get_bool("running"));
}

TEST_F(AnimatorTest, WithoutAControllerCallsSayOneLineEachAndChangeNothing) {
    object.transform().set_local_position({5, 0, 0});
    // Lines are counted from here, so whatever the log already holds does not matter.
    const std::size_t before = world.log().lines().size();
    animator->play("Run");
    animator->cross_fade("Run", 0.5f);
    animator->set_bool("running", true);
    run(0.25f);
    const auto& lines = world.log().lines();
    // Three calls give three lines; the two frames that ran in between add none of their own.
    ASSERT_EQ(lines.size(), before + 3);
    EXPECT_THAT(lines[before], HasSubstr("/Runner"));
    EXPECT_THAT(lines[before], HasSubstr("no controller"));
    EXPECT_THAT(lines[before], HasSubstr("play(\"Run\")"));
    EXPECT_THAT(lines[before + 2], HasSubstr("set_bool(\"running\")"));
    // Without a controller the answer is false, whereas with one an unknown name throws.
    EXPECT_FALSE(animator->get_bool("running"));
    EXPECT_FALSE(animator->is_in_transition());
    EXPECT_FLOAT_EQ(x(), 5.0f);
}

TEST_F(AnimatorTest, UnknownNamesAreEngineErrorsAndTheGuardLogsThem) {
    animator->set_controller(controller({{"Idle", hold_x("Idle", 0, 1)}}, {{"running", false}}));
    EXPECT_THROW(animator->play("Fly"), EngineError);
    EXPECT_THROW(animator->cross_fade("Fly", 0.5f), EngineError);
    // The state exists here, so it is the negative length that is refused.
    EXPECT_THROW(animator->cross_fade("Idle", -1.0f), EngineError);
    EXPECT_THROW(animator->set_bool("flying", true), EngineError);
    EXPECT_THROW(animator->get_bool("flying"), EngineError);
    // The calls that threw must leave the playing state as it was.
    EXPECT_EQ(animator->current_state(), "Idle");

    // A designer event or button reaches play through the registry, inside the guard.
    const OperationInfo* op = world.registry().find("Animator")->find_operation("Play");
    ASSERT_NE(op, nullptr);
    // The guard has to catch what the operation throws and log it with the object's path; an
    // exception that got past it would fail the test.
    world.guarded(*animator, "event", [&] { op->call(*animator, std::string("Fly")); });
    EXPECT_THAT(world.log().lines().back(), HasSubstr("Fly"));
    EXPECT_THAT(world.log().lines().back(), HasSubstr("/Runner"));
}

// Holds the x of "*/Arm" and of "Head" at `x`: a wildcard and a plain name.
std::shared_ptr<const Clip> pose_rig(const std::string& name, float x, float length) {
    auto c = std::make_shared<Clip>();
    c->name = name;
    c->length = length;
    c->loop = true;
    // The star stands for one level of any name, so this track drives the Arm under every child of
    // the animator's object at once.
    c->tracks.push_back({"*/Arm", ClipProperty::Position, {{0.0f, {x, 0, 0}}}, {}});
    // A plain name drives a single object: when two children are called Head, the first among the
    // siblings gets it.
    c->tracks.push_back({"Head", ClipProperty::Position, {{0.0f, {x, 0, 0}}}, {}});
    return c;
}

// The animator finds its targets once; every change to the tree under it after that must still
// reach the objects the names now say, and never the ones they no longer do.
TEST_F(AnimatorTest, ChangesToTheTreeAfterBindingAnimateWhatTheNamesNowName) {
    GameObject& mia = world.create_object("Mia", &object);
    GameObject* mia_arm = &world.create_object("Arm", &mia);
    GameObject* head = &world.create_object("Head", &object);
    animator->set_controller(controller({{"Idle", pose_rig("Idle", 7, 1)}}));
    // The first step ties the tracks to the objects present now. Everything created or changed
    // below comes after that.
    world.step(kFrame);
    ASSERT_FLOAT_EQ(mia_arm->transform().local_position().x, 7.0f);
    ASSERT_FLOAT_EQ(head->transform().local_position().x, 7.0f);

    GameObject& leo = world.create_object("Leo", &object);
    GameObject* leo_arm = &world.create_object("Arm", &leo);
    GameObject* spare = &world.create_object("Spare", &object);
    GameObject* outside = &world.create_object("Outside");
    // One change to the tree and what it should lead to. The changes build on each other, so a
    // case starts from the tree the one before it left, and reordering them would break the
    // expectations.
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::vector<GameObject*> animated;
        std::vector<GameObject*> left_alone;
    };
    // The lists copy the pointers as they are now. Clearing mia_arm later does not reach those
    // copies, which is why the last case, where that arm is destroyed, must not list it.
    const std::vector<Case> cases = {
        {"a model added", [] {}, {mia_arm, leo_arm, head}, {spare}},
        {"the head renamed and another named Head",
         [&] {
             head->set_name("Hat");
             spare->set_name("Head");
         },
         {mia_arm, leo_arm, spare},
         {head}},
        {"a second Head before the first", [&] { head->set_name("Head"); }, {head}, {spare}},
        {"the second Head moved first", [&] { spare->set_sibling_index(0); }, {spare}, {head}},
        {"an arm moved out", [&] { leo_arm->set_parent(outside); }, {mia_arm}, {leo_arm}},
        {"an arm moved in", [&] { leo_arm->set_parent(&leo); }, {mia_arm, leo_arm}, {}},
        // Two levels down: the change must reach the animator's object, not just the arm's parent.
        {"an arm renamed below a model", [&] { leo_arm->set_name("Elbow"); }, {mia_arm}, {leo_arm}},
        {"an arm named back", [&] { leo_arm->set_name("Arm"); }, {mia_arm, leo_arm}, {}},
        {"a model destroyed",
         [&] {
             world.destroy(mia);
             // Destruction waits for the end of a frame, so a step is needed before the arm is
             // really gone and its pointer can be dropped.
             world.step(kFrame);
             mia_arm = nullptr;
         },
         {leo_arm},
         {}},
    };
    for (const Case& c : cases) {
        c.apply();
        // Everything goes back to 0 before the step; otherwise a 7 left over from the case before
        // would pass for a fresh write, and objects to be left alone could not be told apart.
        for (GameObject* o : {leo_arm, head, spare})
            o->transform().set_local_position({0, 0, 0});
        if (mia_arm) mia_arm->transform().set_local_position({0, 0, 0});
        world.step(kFrame);
        for (GameObject* o : c.animated)
            EXPECT_FLOAT_EQ(o->transform().local_position().x, 7.0f) << c.change << ": " << o->path();
        for (GameObject* o : c.left_alone)
            EXPECT_FLOAT_EQ(o->transform().local_position().x, 0.0f) << c.change << ": " << o->path();
    }

    // An arm made below a model joins at once; one made outside the animator changes nothing there.
    GameObject& new_arm = world.create_object("Arm", spare);
    world.create_object("Arm", outside);
    world.step(kFrame);
    // Its parent is called Head by now, but the star takes any name, so the new arm is driven all
    // the same.
    EXPECT_FLOAT_EQ(new_arm.transform().local_position().x, 7.0f);

    // A name that no longer leads anywhere is reported on every frame, as before the binding.
    head->set_name("Hat");
    spare->set_name("Hood");
    // After the two renames no child is called Head. The two frames below must then log one line
    // each, so the report is repeated and not given just once.
    const std::size_t before = world.log().lines().size();
    run(0.25f);
    ASSERT_EQ(world.log().lines().size(), before + 2);
    EXPECT_THAT(world.log().lines().back(), HasSubstr("has no descendant \"Head\""));
}

// A fade goes on through changes to the tree: a target destroyed meanwhile is let go (nothing is
// written to it once it is gone) and a target gained meanwhile joins the blend.
TEST_F(AnimatorTest, AFadeGoesOnWhenItsTargetsChange) {
    GameObject& mia = world.create_object("Mia", &object);
    world.create_object("Arm", &mia);
    GameObject& head = world.create_object("Head", &object);
    // The fade goes from 0 to 8 over one second, so x is 8 times the seconds passed: 2 after 0.25
    // s, 4 after 0.5 s and 8 at the end.
    animator->set_controller(controller({{"Idle", pose_rig("Idle", 0, 1)}, {"Run", pose_rig("Run", 8, 1)}}));
    world.step(kFrame);
    animator->cross_fade("Run", 1.0f);
    run(0.25f);
    ASSERT_FLOAT_EQ(head.transform().local_position().x, 2.0f);
    world.destroy(mia);
    GameObject& leo = world.create_object("Leo", &object);
    GameObject& leo_arm = world.create_object("Arm", &leo);
    // A starting value far from both poses: if it leaked into the blend, the arm could not come
    // out at exactly 4.
    leo_arm.transform().set_local_position({100, 0, 0});
    run(0.25f); // the destroy lands at the end of the first of these frames
    EXPECT_TRUE(animator->is_in_transition());
    EXPECT_FLOAT_EQ(head.transform().local_position().x, 4.0f);
    // The new arm takes up the fade at the point it has reached, level with the head, rather than
    // starting one of its own.
    EXPECT_FLOAT_EQ(leo_arm.transform().local_position().x, 4.0f);
    run(0.5f);
    EXPECT_FALSE(animator->is_in_transition());
    EXPECT_FLOAT_EQ(head.transform().local_position().x, 8.0f);
    EXPECT_FLOAT_EQ(leo_arm.transform().local_position().x, 8.0f);
}

TEST_F(AnimatorTest, AControllerWithBrokenTransitionsIsRefused) {
    // The transition leads to a state and watches a parameter that the controller does not have.
    auto bad = controller({{"Idle", nullptr}}, {}, {{"Idle", "Run", "running", true}});
    EXPECT_THROW(animator->set_controller(bad), EngineError);
    // The check has to come before anything is stored, so the animator still has no controller
    // after the throw.
    EXPECT_EQ(animator->controller(), nullptr);
}

// Builds the JSON scene and hands its roots to the world only if there were no errors; otherwise
// they are dropped and the world stays as it was. Errors are returned rather than thrown, so
// callers must look at the list before using the scene.
std::vector<std::string> build(World& world, const std::string& json) {
    SceneBuilder builder(world.registry(), world.scenes().templates(), "animator.json");
    auto roots = builder.build_scene(nlohmann::json::parse(json));
    if (builder.errors().empty()) world.attach_roots(std::move(roots));
    return builder.errors();
}

TEST(AnimatorFile, AControllerFromTheFileDrivesAChildAndSharesItsClips) {
    World world;
    const auto errors = build(world, R"({"objects": [
        {"name": "Thrower", "components": [{"type": "Animator", "controller": "Thrower"}],
         "children": [{"name": "Arm"}]},
        {"name": "Twin", "components": [{"type": "Animator", "controller": "Thrower"}],
         "children": [{"name": "Arm"}]}],
      "clips": {
        "Idle": {"length": 1, "loop": true, "tracks": []},
        "Throw": {"length": 1, "tracks": [{"path": "Arm", "property": "rotation",
                  "keys": [[0, [0, 0, 0]], [0.5, [-90, 0, 0]], [1, [0, 0, 0]]]}]}},
      "controllers": {"Thrower": {
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Throw", "clip": "Throw", "speed": 2}],
        "parameters": {"throwing": false},
        "transitions": [{"from": "Any", "to": "Throw", "param": "throwing", "value": true}]}}})");
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto* a = world.find_path("/Thrower")->get_component<Animator>();
    auto* b = world.find_path("/Twin")->get_component<Animator>();
    // Both objects name the same controller and must get the very same one, not equal copies.
    EXPECT_EQ(a->controller(), b->controller());
    EXPECT_EQ(a->controller()->name, "Thrower");
    world.step(kFrame);
    EXPECT_EQ(a->current_state(), "Idle");
    // Set on one twin alone: parameter values belong to each animator even though the controller
    // is shared, so the other stays in Idle.
    a->set_bool("throwing", true);
    world.step(kFrame);
    EXPECT_EQ(a->current_state(), "Throw");
    EXPECT_EQ(b->current_state(), "Idle");
    // Twice as fast: an eighth of a second reads the clip at a quarter.
    const Quat arm = world.find_path("/Thrower/Arm")->transform().local_rotation();
    // A quarter of a second is half way from the key at 0 to the one at 0.5, so the arm is at half
    // of -90 degrees. The absolute value is needed because a quaternion and its negative are the
    // same rotation, and their dot product is then -1.
    EXPECT_NEAR(std::fabs(glm::dot(arm, math::euler(-45, 0, 0))), 1.0f, 1e-5f);
}

TEST(AnimatorFile, FaultyControllersAreReported) {
    struct Case {
        const char* controller;
        const char* message;
    };
    // Each text is a controller body with one kind of mistake to report. The second also lacks
    // parameter "p", yet its first error must name the unknown state.
    const Case cases[] = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Any", "to": "Run", "param": "p", "value": true}]})",
         "\"Run\""},
        {R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Any", "to": "Idle", "param": "p", "value": true}]})",
         "parameter \"p\""},
        {R"({"states": [{"name": "Idle"}], "parameters": {"p": 1}})", "true or false"},
        {R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})", "repeated"},
        {R"({"states": [{"name": "Idle", "clip": "Missing"}]})", "Missing"},
        {R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Idle"}]})", "needs"},
    };
    for (const Case& c : cases) {
        World world;
        // The case's text is placed as the controller "Bad", and the closing "}}" ends the
        // controllers and then the whole scene.
        const auto errors =
            build(world, std::string(R"({"objects": [{"name": "A", "components": [{"type": "Animator",
            "controller": "Bad"}]}], "controllers": {"Bad": )") +
                             c.controller + "}}");
        // Stops here when no error came back, since front() on an empty list is undefined.
        ASSERT_FALSE(errors.empty()) << c.controller;
        EXPECT_THAT(errors.front(), HasSubstr(c.message)) << c.controller;
    }
}

} // namespace
} // namespace engine
