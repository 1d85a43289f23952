/*
 * Checks which virtual camera a CameraBrain makes live, what pose a VirtualCamera computes, and
 * how camera components load from scene JSON. Each test builds its own World, so nothing carries
 * over between tests, but the steps within a test build on each other. The live camera is read
 * after a world step, whereas pose() is called directly and reflects the current fields, targets
 * and canvas size. A step is needed before pose() only where a target was destroyed, since
 * destruction takes effect at the end of the frame.
 */
#include "engine/camera/VirtualCamera.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/SteerableView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "tests/support/Near.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace engine {
namespace {

using support::near;

TEST(VirtualCameraSelection, HighestPriorityWinsAndTheLatestActivatedAmongEquals) {
    World world;
    auto* brain = world.create_object("Main Camera").add_component<CameraBrain>();
    // With no blend time, each expectation is about the choice of camera alone and not about a
    // transition still under way.
    brain->set_default_blend(0.0f);
    const auto add = [&](const char* name, int priority) {
        auto* c = world.create_object(name).add_component<VirtualCamera>();
        // The priority is set after the component is added, so the brain has to go by the current
        // value and not by one taken when the camera appeared.
        c->priority = priority;
        return c;
    };
    VirtualCamera* a = add("A", 10);
    VirtualCamera* b = add("B", 10);
    VirtualCamera* low = add("Low", 5);
    GameObject& rig = world.create_object("Rig");
    // Priority 1 is the lowest here, so this camera can win only once A, B and Low are all out. It
    // sits under a parent so that the last step can switch it off through that parent.
    world.create_object("Inner", &rig).add_component<VirtualCamera>()->priority = 1;

    struct Step {
        const char* what;
        std::function<void()> act;
        VirtualCamera* expected;
    };
    // The steps are cumulative, so their order matters. After A rises to 11 it beats B at 10;
    // disabling A leaves B, deactivating B leaves Low at 5, and deactivating Low leaves the inner
    // camera at 1. The expected pointers are fixed while this list is built, before any step has
    // acted.
    const std::vector<Step> steps = {
        {"of equals, the later one", [] {}, b},
        {"the other equal once the later one goes", [&] { b->game_object().set_active(false); }, a},
        {"reactivated, it is the latest again", [&] { b->game_object().set_active(true); }, b},
        {"a raised priority beats recency", [&] { a->priority = 11; }, a},
        {"a disabled camera is not live", [&] { a->set_enabled(false); }, b},
        {"a lower one when the higher ones go", [&] { b->game_object().set_active(false); }, low},
        {"one under an active parent", [&] { low->game_object().set_active(false); },
         rig.child(0).get_component<VirtualCamera>()},
        {"none under an inactive parent", [&] { rig.set_active(false); }, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // The change made by the step shows in active_camera() only after a frame has run.
        world.step(0.1f);
        EXPECT_EQ(brain->active_camera(), s.expected);
    }
}

TEST(VirtualCameraPose, FollowsAndLooksAtItsTargetsElseKeepsItsOwnTransform) {
    World world;
    GameObject& runner = world.create_object("Runner");
    GameObject& ball = world.create_object("Ball");
    GameObject& eye = world.create_object("Eye");
    // The own position and rotation differ from the defaults, so a pose that falls back to them
    // can be told from one that was never filled in.
    eye.transform().set_position({1, 2, 3});
    eye.transform().set_euler_angles({0, 45, 0});
    auto* camera = eye.add_component<VirtualCamera>();
    // Both offsets are set before there is a target, and the first pose must ignore them: the
    // position stays (1, 2, 3) and does not become (1, 4, -2).
    camera->follow_offset = {0, 2, -5};
    camera->look_at_offset = {0, 1, 0};
    camera->field_of_view = 35.0f;

    CameraPose p = camera->pose();
    EXPECT_TRUE(near(p.position, {1, 2, 3})) << "no follow: its own position";
    EXPECT_TRUE(near(math::forward(p.rotation), math::forward(math::euler(0, 45, 0)))) << "no look-at";
    EXPECT_EQ(p.fov, 35.0f);

    camera->set_follow(runner.ref());
    camera->set_look_at(ball.ref());
    // Each pair holds the runner's and the ball's position. In the second, the camera stands at
    // (4, 0, 1) + (0, 2, -5) = (4, 2, -4) and aims at (-6, 1, 1) + (0, 1, 0) = (-6, 2, 1), so it
    // must face along (-10, 0, 5), normalized.
    const std::vector<std::pair<Vec3, Vec3>> frames = {
        {{0, 0, 0}, {0, 3, 10}}, {{4, 0, 1}, {-6, 1, 1}}, {{4, 5, -2}, {4, 6, 20}}};
    for (const auto& [runner_at, ball_at] : frames) {
        SCOPED_TRACE(glm::to_string(runner_at));
        runner.transform().set_position(runner_at);
        ball.transform().set_position(ball_at);
        p = camera->pose();
        EXPECT_TRUE(near(p.position, runner_at + Vec3(0, 2, -5)));
        EXPECT_TRUE(near(math::forward(p.rotation), glm::normalize(ball_at + Vec3(0, 1, 0) - p.position)));
        // The forward check leaves the camera free to turn about its line of sight. A right vector
        // with no vertical part rules that out.
        EXPECT_NEAR(math::right(p.rotation).y, 0.0f, 1e-5f) << "no roll";
    }

    world.destroy(ball);
    // Destroying only marks the ball, and this step ends the frame so that the look-at reference
    // becomes empty.
    world.step(0.1f);
    p = camera->pose();
    EXPECT_TRUE(near(math::forward(p.rotation), math::forward(math::euler(0, 45, 0))))
        << "a destroyed look-at target leaves the own rotation";
    // The follow target was still set up to here. The own position coming back unchanged also
    // shows that computing the earlier poses did not write the followed position into the
    // transform.
    camera->set_follow(nullptr);
    EXPECT_TRUE(near(camera->pose().position, {1, 2, 3}));
}

TEST(VirtualCameraPose, OpensUpByItsWideningOnlyWhileTheScreenStandsUpright) {
    World world;
    auto* camera = world.create_object("Aim").add_component<VirtualCamera>();
    camera->field_of_view = 60.0f;
    camera->portrait_widening = 30.0f;
    struct Case {
        Vec2 canvas;
        float fov;
    };
    // A square canvas does not count as upright and keeps 60. At 720 by 1280 the widening is added
    // in full: 60 + 30 = 90. The upright case must stay last, because the check after the loop
    // relies on the canvas size it leaves behind.
    for (const Case& c : {Case{{1280, 720}, 60.0f}, Case{{1560, 720}, 60.0f}, Case{{720, 720}, 60.0f},
                          Case{{720, 1280}, 90.0f}}) {
        world.services().screen().set_canvas_size(c.canvas);
        EXPECT_EQ(camera->pose().fov, c.fov) << c.canvas.x << "x" << c.canvas.y;
    }
    // A zoom that moves the field of view (a punch) still shows upright.
    camera->field_of_view = 50.0f;
    // The canvas is still 720 by 1280, so the widening goes on top of the new value: 50 + 30 = 80.
    EXPECT_EQ(camera->pose().fov, 80.0f);
}

TEST(VirtualCameraScene, FieldsAndReferencesLoadFromASceneFile) {
    World world;
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Arrow"},
        {"name": "Target"},
        {"name": "Aim", "components": [
            {"type": "VirtualCamera", "priority": 20, "follow": "/Arrow", "look_at": "/Target",
             "follow_offset": [0, 1, -2], "look_at_offset": [0, 0.5, 0], "field_of_view": 50},
            {"type": "CameraNoise", "amplitude_gain": 0.5, "frequency_gain": 2,
             "position_amplitude": [0.1, 0.2, 0.3], "rotation_amplitude": [1, 2, 3], "frequency": 4},
            {"type": "SteerableView", "yaw_limit": 15, "pitch_limit": 10, "axis_speed": 90,
             "drag_speed": 0.2}]}]})");
    // No component type is registered by this test, so the three camera types have to be known to
    // the registry of a new World.
    SceneBuilder builder(world.registry(), world.scenes(), "test.json");
    auto roots = builder.build_scene(doc);
    // Raising load errors before attaching makes a faulty scene fail here with the builder's
    // message, and not later at a missing object or component.
    builder.throw_if_failed();
    world.attach_roots(std::move(roots));

    GameObject& aim = *world.find("Aim");
    const auto& camera = aim.require_component<VirtualCamera>();
    EXPECT_EQ(camera.priority, 20);
    // Addresses are compared, so the path in the file must have resolved to the very object in the
    // world, not merely to one of the same name.
    EXPECT_EQ(camera.follow.try_get(), world.find("Arrow"));
    EXPECT_EQ(camera.look_at.try_get(), world.find("Target"));
    EXPECT_EQ(camera.follow_offset, Vec3(0, 1, -2));
    EXPECT_EQ(camera.look_at_offset, Vec3(0, 0.5f, 0));
    EXPECT_EQ(camera.field_of_view, 50.0f);
    const auto& noise = aim.require_component<CameraNoise>();
    EXPECT_EQ(noise.amplitude_gain, 0.5f);
    EXPECT_EQ(noise.frequency_gain, 2.0f);
    EXPECT_EQ(noise.position_amplitude, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(noise.rotation_amplitude, Vec3(1, 2, 3));
    EXPECT_EQ(noise.frequency, 4.0f);
    const auto& view = aim.require_component<SteerableView>();
    EXPECT_EQ(view.yaw_limit, 15.0f);
    EXPECT_EQ(view.pitch_limit, 10.0f);
    EXPECT_EQ(view.axis_speed, 90.0f);
    EXPECT_EQ(view.drag_speed, 0.2f);
}

} // namespace
} // namespace engine
