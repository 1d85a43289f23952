#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRounding = 1e-4f;

GameObject& make_ball(World& world, Vec3 position) {
    GameObject& ball = world.create_object("Ball");
    ball.transform().set_position(position);
    ball.add_component<SphereCollider>()->set_radius(0.2f);
    ball.add_component<Rigidbody>();
    return ball;
}

// Where the renderer draws the body this frame.
Vec3 drawn_position(World& world, const GameObject& object) {
    Vec3 position;
    Quat rotation;
    if (physics(world).drawn_pose(*object.get_component<Rigidbody>(), position, rotation)) return position;
    return object.transform().position();
}

// At 60 frames a second one frame in six runs no step; the drawn ball falls in every frame all the
// same, never ahead of the physics and never more than one step behind it.
TEST(PhysicsDrawnPose, AFallingBallIsDrawnLowerEveryFrameWhileItsStepsStandStill) {
    World world;
    GameObject& ball = make_ball(world, {0, 50, 0});
    world.step(kFrame);
    float stepped = ball.transform().position().y;
    float stepped_before = stepped; // before the frame that last ran a step
    float drawn = drawn_position(world, ball).y;
    int still_frames = 0;
    for (int frame = 0; frame < 120; ++frame) {
        SCOPED_TRACE(frame);
        world.step(kFrame);
        const float stepped_now = ball.transform().position().y;
        if (stepped_now == stepped)
            ++still_frames;
        else
            stepped_before = stepped;
        const float drawn_now = drawn_position(world, ball).y;
        EXPECT_LT(drawn_now, drawn) << "drawn lower than the frame before";
        EXPECT_GE(drawn_now, stepped_now - kRounding) << "not ahead of the physics";
        EXPECT_LE(drawn_now, stepped_before + kRounding) << "not behind the steps before";
        stepped = stepped_now;
        drawn = drawn_now;
    }
    EXPECT_GE(still_frames, 15) << "the physics itself stands still one frame in six";
    EXPECT_EQ(ball.transform().position(), ball.get_component<Rigidbody>()->position())
        << "game code still reads the stepped pose";
}

// A ball put somewhere else by game code is drawn there at once, and from there on: never on a slide
// from where it was.
TEST(PhysicsDrawnPose, ATeleportedBallIsDrawnWhereItWasPut) {
    World world;
    GameObject& ball = make_ball(world, {0, 50, 0});
    for (int frame = 0; frame < 10; ++frame)
        world.step(kFrame);
    ball.transform().set_position({30, 80, 0});
    EXPECT_EQ(drawn_position(world, ball), Vec3(30, 80, 0));
    float drawn = 80.0f;
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        world.step(kFrame);
        const Vec3 now = drawn_position(world, ball);
        EXPECT_NEAR(now.x, 30.0f, kRounding) << glm::to_string(now);
        EXPECT_LE(now.y, drawn) << "falls from where it was put";
        EXPECT_GE(now.y, ball.transform().position().y - kRounding);
        drawn = now.y;
    }
    EXPECT_LT(drawn, 80.0f);
}

// Nothing moving: nothing is drawn anywhere but at its transform, and the renderer is told it need
// not ask.
TEST(PhysicsDrawnPose, BodiesAtRestAndKinematicBodiesAreDrawnAtTheirTransform) {
    World world;
    GameObject& floor = world.create_object("Floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<BoxCollider>()->set_size({20, 1, 20});
    GameObject& resting = make_ball(world, {0, 0.2f, 0});
    GameObject& paddle = make_ball(world, {5, 5, 0});
    paddle.get_component<Rigidbody>()->set_kinematic(true);
    for (int frame = 0; frame < 240; ++frame) {
        paddle.transform().set_position({5, 5, 0.01f * static_cast<float>(frame)});
        world.step(kFrame);
    }
    Vec3 position;
    Quat rotation;
    EXPECT_FALSE(physics(world).drawn_pose(*resting.get_component<Rigidbody>(), position, rotation));
    EXPECT_FALSE(physics(world).drawn_pose(*paddle.get_component<Rigidbody>(), position, rotation));
    EXPECT_FALSE(physics(world).draws_between_steps());
}

} // namespace
} // namespace engine
