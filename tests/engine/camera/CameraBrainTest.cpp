/*
 * Steps a small world frame by frame and checks where the brain puts the main camera as virtual
 * cameras appear, move and go inactive. Most tests build a Rig, add a camera at a known pose, run
 * for some seconds and compare the main camera's transform with a point worked out by hand. Unless
 * a test sets another time, a blend lasts two seconds, so one second is half way. The last test
 * builds its own worlds to check the order of work within a frame.
 */
#include "engine/camera/CameraBrain.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/support/Near.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

using support::near;

// A main camera with its brain at the origin, looking along +z with a 60 degree view.
struct Rig {
    Rig() {
        GameObject& main = world.create_object("Main Camera");
        camera = main.add_component<Camera>();
        camera->main = true;
        brain = main.add_component<CameraBrain>();
    }
    // The newest active camera wins, so adding one starts a blend, or a cut, on the next step. The
    // world owns the object and its component; the returned pointer is good only while the Rig
    // lives.
    VirtualCamera* add_camera(const char* name, Vec3 position, float yaw = 0.0f, float fov = 60.0f) {
        GameObject& o = world.create_object(name);
        o.transform().set_position(position);
        o.transform().set_euler_angles({0, yaw, 0});
        auto* c = o.add_component<VirtualCamera>();
        c->field_of_view = fov;
        return c;
    }
    // Quarter-second frames keep the sums of time exact.
    void run(float seconds) {
        // Runs whole frames only: 0.5 gives two steps, and 0.3 would give two as well, because the
        // loop goes on while t is below the target.
        for (float t = 0.0f; t < seconds; t += 0.25f)
            world.step(0.25f);
    }
    Vec3 position() const { return brain->transform().position(); }
    // Heading in degrees taken from the forward vector: 0 along +z and 90 along +x, the same sense
    // as the yaw given to add_camera.
    float yaw() const {
        const Vec3 f = brain->transform().forward();
        return std::atan2(f.x, f.z) * math::rad2deg;
    }

    World world;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST(BrainBlend, EasesInAndOutFromTheMainCameraToTheNewOne) {
    struct Case {
        const char* name;
        float blend;
        float after;
        float fraction; // of the way, eased
    };
    // The fractions follow 3t² - 2t³, with t the share of the blend time gone by. At 0.5 s of 2 s,
    // t is 0.25 and the result is 0.1875 - 0.03125 = 0.15625.
    const std::vector<Case> cases = {
        {"a quarter of the time is less than a quarter of the way", 2, 0.5f, 0.15625f},
        {"half the time is half the way", 2, 1.0f, 0.5f},
        {"three quarters of the time", 2, 1.5f, 0.84375f},
        {"exact at the end", 2, 2.0f, 1},
        {"and after it", 2, 3.0f, 1},
        {"0 cuts in the first frame", 0, 0.25f, 1},
        {"a negative time from a file cuts", -1, 0.25f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // Written straight to the field because set_default_blend throws on a negative, and the -1
        // row has to reach the brain.
        rig.brain->default_blend = c.blend;
        VirtualCamera* to = rig.add_camera("Goal", {10, 0, 0}, 90, 40);
        to->key_light = 0.8f; // a close-up's own light comes up with the view
        rig.run(c.after);
        EXPECT_EQ(rig.brain->active_camera(), to);
        EXPECT_TRUE(near(rig.position(), {10 * c.fraction, 0, 0}));
        EXPECT_NEAR(rig.yaw(), 90 * c.fraction, 1e-3f);
        // The view narrows from the Rig's 60 degrees to the goal's 40, so the first row gives 60 -
        // 20 * 0.15625 = 56.875. The light rises from 0, the main camera's own value.
        EXPECT_NEAR(rig.camera->field_of_view, 60 - 20 * c.fraction, 1e-4f);
        EXPECT_NEAR(rig.camera->key_light, 0.8f * c.fraction, 1e-5f);
        EXPECT_EQ(rig.brain->is_blending(), c.fraction < 1);
        // A finished blend must land on the goal's pose itself, with no rounding left over, hence
        // exact comparison here and near() above.
        if (c.fraction == 1) {
            EXPECT_EQ(rig.position(), to->pose().position);
            EXPECT_EQ(rig.camera->field_of_view, 40.0f);
        }
    }
}

TEST(BrainBlend, StandsStillWhileTimeDoes) {
    Rig rig;
    rig.add_camera("Goal", {10, 0, 0});
    rig.run(1.0f);
    // With the scale at 0 the frames still run but the blend gains no time, so it stays half way
    // and still counts as blending. Restoring the scale lets the remaining second play out.
    rig.world.time().set_scale(0.0f);
    rig.run(1.0f);
    EXPECT_TRUE(near(rig.position(), {5, 0, 0}));
    EXPECT_TRUE(rig.brain->is_blending());
    rig.world.time().set_scale(1.0f);
    rig.run(1.0f);
    EXPECT_EQ(rig.position(), Vec3(10, 0, 0));
    EXPECT_FALSE(rig.brain->is_blending());
}

TEST(BrainBlend, TracksAMovingFollowAndLookAtTarget) {
    Rig rig;
    GameObject& runner = rig.world.create_object("Runner");
    GameObject& ball = rig.world.create_object("Ball");
    ball.transform().set_position({0, 0, 30});
    VirtualCamera* chase = rig.add_camera("Chase", {});
    chase->set_follow(runner.ref());
    chase->set_look_at(ball.ref());
    chase->follow_offset = {0, 2, -4};

    // Moving away during the blend: half way is half way to where the target is now.
    for (int frame = 1; frame <= 4; ++frame) {
        runner.transform().set_position({2.0f * frame, 0, 0});
        rig.world.step(0.25f);
    }
    // On the fourth frame the runner is at x = 8, so the goal is (8, 2, -4) and half way from the
    // origin is (4, 1, -2). Blending to the goal as it was on the first frame would give x = 1.
    EXPECT_TRUE(near(rig.position(), Vec3(8, 2, -4) * 0.5f));

    rig.run(1.0f);
    // The blend is over by now, so the camera must match the target in the very same frame, with
    // no lag even when the runner jumps. The aim is measured from the camera's position, not from
    // the runner's.
    for (const Vec3 at : {Vec3(3, 0, 5), Vec3(-4, 1, 8), Vec3(0, 0, 12)}) {
        SCOPED_TRACE(glm::to_string(at));
        runner.transform().set_position(at);
        ball.transform().translate({1, 0, 2});
        rig.world.step(0.25f);
        EXPECT_TRUE(near(rig.position(), at + Vec3(0, 2, -4)));
        EXPECT_TRUE(near(rig.brain->transform().forward(),
                         glm::normalize(ball.transform().position() - rig.position())));
    }
}

TEST(BrainBlend, ANewCameraMidBlendStartsFromTheViewShownNow) {
    Rig rig;
    VirtualCamera* first = rig.add_camera("First", {10, 0, 0});
    rig.run(1.0f);
    ASSERT_TRUE(near(rig.position(), {5, 0, 0}));
    // Only y differs between the shown view and this camera, so any x other than 5 betrays a wrong
    // start: blending from the first camera would give (7.5, 5, 0).
    VirtualCamera* second = rig.add_camera("Second", {5, 10, 0});
    rig.run(1.0f);
    EXPECT_EQ(rig.brain->active_camera(), second);
    EXPECT_TRUE(near(rig.position(), {5, 5, 0})) << "half way from (5, 0, 0), not from the first camera";
    EXPECT_TRUE(rig.brain->is_blending());

    // Losing the active camera hands over to the one still live, and that too is a blend, starting
    // at (5, 5, 0).
    second->game_object().set_active(false);
    rig.run(2.0f);
    EXPECT_EQ(rig.brain->active_camera(), first);
    EXPECT_EQ(rig.position(), Vec3(10, 0, 0)) << "back to the first, a full blend later";
}

TEST(BrainBlend, ABlendUnderWayKeepsItsTimeAndTheNextTakesTheNewOne) {
    Rig rig;
    rig.add_camera("First", {10, 0, 0});
    rig.run(1.0f);
    // One second of the two has passed. If the new time applied at once, the next second would end
    // at t = 0.5 instead of at the goal.
    rig.brain->set_default_blend(4.0f);
    rig.run(1.0f);
    EXPECT_EQ(rig.position(), Vec3(10, 0, 0));
    EXPECT_FALSE(rig.brain->is_blending());

    // This blend takes the four seconds, so two seconds cover half of the 8 units in y.
    rig.add_camera("Second", {10, 8, 0});
    rig.run(2.0f);
    EXPECT_TRUE(near(rig.position(), {10, 4, 0}));
}

TEST(BrainBlend, WithoutALiveCameraTheMainCameraIsLeftAlone) {
    Rig rig;
    GameObject& main = rig.brain->game_object();
    main.transform().set_position({3, 3, 3});
    rig.run(1.0f);
    EXPECT_EQ(rig.position(), Vec3(3, 3, 3));
    EXPECT_EQ(rig.brain->active_camera(), nullptr);

    rig.brain->set_default_blend(0.0f);
    VirtualCamera* view = rig.add_camera("View", {10, 0, 0});
    rig.run(0.25f);
    ASSERT_EQ(rig.position(), Vec3(10, 0, 0));

    // A cutscene takes over and animates the main camera itself.
    view->game_object().set_active(false);
    // With no live camera the brain must neither write the transform nor go on holding the last
    // view, or this position would be overwritten.
    main.transform().set_position({-2, 0, 0});
    rig.run(1.0f);
    EXPECT_EQ(rig.position(), Vec3(-2, 0, 0));
    EXPECT_EQ(rig.brain->active_camera(), nullptr);
    EXPECT_FALSE(rig.brain->is_blending());

    // Half way from -2 to 10 is 4. Had the brain started from the view it last wrote, at x = 10,
    // the camera would not move at all.
    rig.brain->set_default_blend(2.0f);
    view->game_object().set_active(true);
    rig.run(1.0f);
    EXPECT_TRUE(near(rig.position(), {4, 0, 0})) << "from where the cutscene left it";
}

// Moves its object every late update, as a tween or an animator would.
class Mover : public Behaviour {
public:
    void late_update() override { transform().translate({1, 0, 0}); }
    static void describe(ClassBuilder<Mover>&) {}
};

TEST(BrainOrder, SeesTheFrameFinalPosesWhateverTheCreationOrder) {
    // The brain is built before or after the target and the virtual camera, so a result that hangs
    // on creation order fails in one of the two passes.
    for (const bool brain_first : {true, false}) {
        SCOPED_TRACE(brain_first ? "brain created first" : "brain created last");
        World world;
        world.registry().add<Mover>("Mover");
        const auto make_brain = [&] {
            auto* brain = world.create_object("Main Camera").add_component<CameraBrain>();
            brain->set_default_blend(0.0f);
            return brain;
        };
        CameraBrain* brain = brain_first ? make_brain() : nullptr;
        GameObject& target = world.create_object("Target");
        target.add_component<Mover>();
        auto* chase = world.create_object("Chase").add_component<VirtualCamera>();
        chase->set_follow(target.ref());
        chase->follow_offset = {0, 1, 0};
        if (!brain) brain = make_brain();
        for (int frame = 0; frame < 3; ++frame) {
            world.step(0.1f);
            // After the first frame the target is at x = 1 and the camera must be at (1, 1, 0). A
            // brain that read the pose before Mover's late update would be one unit behind in x.
            EXPECT_TRUE(near(brain->transform().position(), target.transform().position() + Vec3(0, 1, 0)));
        }
    }
}

} // namespace
} // namespace engine
