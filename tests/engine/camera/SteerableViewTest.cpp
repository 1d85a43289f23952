/*
 * Drives a steerable view with simulated axis and pointer input and checks the angles it reaches
 * and the direction it looks. Each test builds a fresh rig with its own world, feeds input, steps
 * the world and then reads the result. Expected directions are computed separately by trigonometry
 * with 90 degrees added, because the rig starts turned and yaw counts from that start.
 */
#include "engine/camera/SteerableView.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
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

// Where a view yawed right and pitched up by these degrees looks.
Vec3 heading(float yaw, float pitch) {
    // Zero angles give (0, 0, 1) and a yaw of 90 gives (1, 0, 0). The cosine of the pitch shortens
    // the horizontal part, which keeps the result at unit length.
    const float y = yaw * math::deg2rad, p = pitch * math::deg2rad;
    return {std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)};
}

// An aiming view that starts turned a quarter right, shown by a brain that cuts.
struct AimRig {
    AimRig() {
        brain = world.create_object("Main Camera").add_component<CameraBrain>();
        brain->set_default_blend(0.0f);
        GameObject& o = world.create_object("Aim");
        o.transform().set_euler_angles({0, 90, 0});
        o.add_component<VirtualCamera>();
        view = o.add_component<SteerableView>();
        // This step runs without input, so the view is already running at its 90 degree start
        // before a test steers it.
        world.step(0.1f);
    }
    void run(float seconds, float dt = 0.1f) {
        // 0.1f is not exact, so the quotient may fall just below a whole number; rounding keeps
        // the last frame that truncation would drop.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i)
            world.step(dt);
    }
    Vec3 looking() const { return view->transform().forward(); }

    World world;
    CameraBrain* brain = nullptr;
    SteerableView* view = nullptr;
};

TEST(SteerableView, AnAxisTurnsTheViewUntilItsLimit) {
    struct Case {
        const char* axis;
        float value;
        float yaw;
        float pitch;
    };
    // Three seconds is long enough to reach the default limits of 30 degrees sideways and 20 up or
    // down, so each expected angle is the limit itself.
    const std::vector<Case> cases = {{"Horizontal", 1, 30, 0},
                                     {"Horizontal", -1, -30, 0},
                                     {"Vertical", 1, 0, 20},
                                     {"Vertical", -1, 0, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.value));
        AimRig rig;
        rig.world.input().set_axis(c.axis, c.value);
        rig.run(3.0f);
        EXPECT_NEAR(rig.view->yaw(), c.yaw, 1e-4f);
        EXPECT_NEAR(rig.view->pitch(), c.pitch, 1e-4f);
        EXPECT_TRUE(near(rig.looking(), heading(90 + c.yaw, c.pitch))) << "about the start orientation";
        EXPECT_TRUE(near(rig.brain->transform().forward(), rig.looking())) << "the main camera turns with it";
        EXPECT_NEAR(rig.view->transform().right().y, 0.0f, 1e-5f) << "no roll";
    }
}

TEST(SteerableView, TurnsAtItsSpeedInScaledTime) {
    for (const float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        AimRig rig;
        // The warm-up can turn up to 22.5 degrees and the measured part 9 more, which could run
        // into the default limit of 30 and spoil the speed reading.
        rig.view->yaw_limit = 90.0f;
        rig.world.input().set_axis("Horizontal", 1);
        rig.run(0.5f); // the axis eases up to full first
        rig.world.time().set_scale(scale);
        const float before = rig.view->yaw();
        rig.run(0.2f);
        // At 45 degrees per second, 0.2 seconds gives 9 degrees at full scale, 4.5 at half and
        // none when time stands still.
        EXPECT_NEAR(rig.view->yaw() - before, 45.0f * 0.2f * scale, 1e-3f);
    }
}

TEST(SteerableView, FollowsAPointerDragOnlyWhileHeld) {
    AimRig rig;
    Input& in = rig.world.input();
    const auto frame = [&](bool held, Vec2 at) {
        in.set_pointer(held);
        in.set_pointer_position(at);
        rig.world.step(0.1f);
    };
    struct Step {
        const char* what;
        bool held;
        Vec2 at;
        float yaw;
        float pitch;
    };
    // The steps build on each other. A pixel is worth 0.1 degrees and pointer y grows downward:
    // moving by (100, -50) adds 10 yaw and 5 pitch, and later (-100, 30) takes away 10 and 3,
    // leaving 0 and 2.
    const std::vector<Step> steps = {
        {"pressing does not turn", true, {600, 400}, 0, 0},
        {"dragging right and up turns right and up", true, {700, 350}, 10, 5},
        {"released, moving does nothing", false, {100, 100}, 10, 5},
        {"pressing elsewhere does not jump", true, {900, 600}, 10, 5},
        {"dragging left and down", true, {800, 630}, 0, 2},
        {"a long drag stops at the limits", true, {2000, -500}, 30, 20},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        frame(s.held, s.at);
        EXPECT_NEAR(rig.view->yaw(), s.yaw, 1e-4f);
        EXPECT_NEAR(rig.view->pitch(), s.pitch, 1e-4f);
        EXPECT_TRUE(near(rig.looking(), heading(90 + s.yaw, s.pitch)));
    }
}

TEST(SteerableView, RefusesNegativeLimits) {
    AimRig rig;
    rig.view->pitch_limit = -5.0f;
    rig.world.input().set_axis("Vertical", 1);
    rig.run(0.5f);
    // The comparison is exact because the pitch must not move at all, even though the axis was
    // held for five frames.
    EXPECT_EQ(rig.view->pitch(), 0.0f);
    EXPECT_NE(rig.world.log().lines().back().find("limits cannot be negative"), std::string::npos);
}

} // namespace
} // namespace engine
