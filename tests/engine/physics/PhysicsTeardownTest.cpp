#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

void run(World& world, float seconds) {
    for (float t = 0.0f; t < seconds; t += PhysicsWorld::fixed_step)
        world.step(PhysicsWorld::fixed_step);
}

GameObject& ball(World& world, Vec3 at) {
    GameObject& o = world.create_object("Ball");
    o.transform().set_position(at);
    o.add_component<SphereCollider>();
    o.add_component<Rigidbody>();
    return o;
}

// Something may hold an object past its world's end: its rigidbody and collider then forget the
// physics, so using and freeing them later touches nothing of the world that went.
TEST(PhysicsTeardown, ComponentsThatOutliveTheWorldForgetItsPhysics) {
    auto world = std::make_unique<World>();
    world->create_object("Floor").add_component<BoxCollider>();
    ball(*world, {0, 2, 0});
    ball(*world, {0, 3.5f, 0});
    std::shared_ptr<GameObject> held;
    for (const auto& r : world->roots())
        if (r->name() == "Ball") held = r;
    run(*world, 1.0f);
    world.reset();
    auto& body = held->require_component<Rigidbody>();
    body.set_velocity({1, 0, 0});
    body.add_force({0, 5, 0});
    EXPECT_EQ(body.velocity(), Vec3(1, 0, 0));
    held.reset(); // frees the components without reaching for the physics
}

// A clear keeps Bullet's pools and dispatcher for the next scene: several clears in a row each
// leave a world in which new balls fall, land and come to rest.
TEST(PhysicsTeardown, EachOfSeveralClearsLeavesAWorkingWorld) {
    World world;
    for (int round = 0; round < 3; ++round) {
        GameObject& floor = world.create_object("Floor");
        floor.transform().set_local_scale({20, 1, 20}); // its top at y = 0.5
        floor.add_component<BoxCollider>();
        GameObject& near = ball(world, {0, 2, 0});
        GameObject& far = ball(world, {4, 6, 0});
        run(world, 3.0f);
        for (const GameObject* b : {&near, &far})
            EXPECT_NEAR(b->transform().position().y, 1.0f, 0.02f) << "round " << round;
        world.clear_scene();
        EXPECT_TRUE(world.roots().empty());
    }
}

} // namespace
} // namespace engine
