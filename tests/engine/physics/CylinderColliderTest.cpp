/*
 * Checks that a cylinder trigger is round by moving box darts through it and counting enter
 * callbacks. The probe's count runs on through a whole test, so each throw is compared with the
 * sum of the hits expected so far. A second test reads the turned disc's world bounds.
 */
#include "engine/physics/CylinderCollider.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class DiscProbe : public Behaviour {
public:
    int enters = 0;
    void on_trigger_enter(Collider&) override { ++enters; }
    static void describe(ClassBuilder<DiscProbe>&) {}
};

// A thin disc facing the thrower, as a target ring is: round, so its bounding square's corners
// catch nothing.
class CylinderColliderTest : public ::testing::Test {
protected:
    CylinderColliderTest() {
        world.registry().add<DiscProbe>("DiscProbe");
        GameObject& disc = world.create_object("Ring");
        // Tips the cylinder's axis from y to z, so the darts meet its round face.
        disc.transform().set_euler_angles({-90, 0, 0});
        auto* shape = disc.add_component<CylinderCollider>();
        shape->set_radius(1.0f);
        shape->set_height(0.05f);
        shape->set_trigger(true);
        probe = disc.add_component<DiscProbe>();
    }
    // Moves a small dart through the disc's plane at (x, y), a step at a time.
    void throw_dart_at(float x, float y) {
        GameObject& dart = world.create_object("Dart");
        dart.add_component<BoxCollider>()->set_size({0.05f, 0.05f, 0.8f});
        // Steps of 0.5 land exactly on z = 0, where the 0.8 long dart spans the disc; at -0.5 its
        // tip reaches only -0.1, short of the face at -0.025.
        for (float z = -3.0f; z <= 3.0f; z += 0.5f) {
            dart.transform().set_position({x, y, z});
            world.step(0.02f);
        }
        world.destroy(dart);
        world.step(0.02f);
    }
    World world;
    DiscProbe* probe = nullptr;
};

TEST_F(CylinderColliderTest, ADiscCatchesWhatPassesInsideItsRimOnly) {
    const struct {
        float x, y;
        int enters;
    } darts[] = {{0, 0, 1}, {0.9f, 0, 1}, {0, -0.9f, 1}, {0.8f, 0.8f, 0}, {1.2f, 0, 0}};
    int expected = 0;
    for (const auto& d : darts) {
        throw_dart_at(d.x, d.y);
        expected += d.enters;
        EXPECT_EQ(probe->enters, expected) << d.x << ", " << d.y;
    }
}

TEST_F(CylinderColliderTest, BoundsFollowTheAxis) {
    const Bounds b = world.find_path("/Ring")->require_component<CylinderCollider>().world_bounds();
    EXPECT_NEAR(b.size.x, 2.0f, 1e-4);
    EXPECT_NEAR(b.size.y, 2.0f, 1e-4);
    EXPECT_NEAR(b.size.z, 0.05f, 1e-4);
}

} // namespace
} // namespace engine
