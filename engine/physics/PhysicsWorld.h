#pragma once

#include "engine/core/World.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>

namespace engine {

class Collider;
class Rigidbody;

// The world's rigid-body simulation, on Bullet. It runs fixed steps of scaled time, so a time
// scale of 0 freezes it. Each step it picks up what game code did to transforms (static colliders
// and kinematic bodies follow them, a dynamic body whose transform was set is teleported), steps
// the bodies, writes dynamic bodies back to their transforms, and then reports trigger leaves,
// trigger enters and collision starts, in that order, each sorted by the colliders' creation order.
//
// A collider moved by its transform (static, kinematic or a trigger) is swept along the segment from
// where the last step saw it to where it is now, so a trigger it crossed within one step is still
// entered (and left, when it went right through); such enters go in the order they were crossed.
// A trigger pair is tested only when one side moved or changed since the last step.
//
// Callbacks run after the step, never from inside Bullet, each inside the world's guard. A behaviour
// is called only while it is active and enabled; both objects of a pair are told, each with the
// other's collider.
class PhysicsWorld : public System {
public:
    static constexpr float fixed_step = 0.02f;
    // A slow frame runs at most this many steps; the time beyond them is dropped.
    static constexpr int max_steps_per_frame = 5;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void set_gravity(Vec3 gravity);

    void fixed_update(float scaled_dt) override;
    void object_destroyed(GameObject& object) override;
    void scene_clearing() override;
    void scene_cleared() override;
    void world_ending() override;

    // Components join while they are active and enabled.
    void add_collider(Collider& collider);
    void remove_collider(Collider& collider);
    void add_body(Rigidbody& body);
    void remove_body(Rigidbody& body);

    static float effective_mass(float mass);
    // A rigidbody's own state was set (its velocity, a force, its mass...): its body is looked at on
    // the next step even if it sleeps.
    void body_changed(Rigidbody& body);
    // A collider's field was set (its shape, centre or trigger switch): the next step compares every
    // collider with its shape again. With none reported and no transform set, a step reads none.
    void collider_changed(Collider& collider);

    // Drawing between steps. Game code reads the stepped pose from the transform; a frame that falls
    // between two steps draws a moving dynamic body on its way from the pose the last step started
    // from to the one it wrote, so a ball does not stand still in the frames that run no step. A body
    // at rest, a kinematic one and one whose transform was set since the step are drawn where their
    // transform is, and `drawn_pose` says false.
    bool draws_between_steps() const;
    bool drawn_pose(const Rigidbody& body, Vec3& position, Quat& rotation) const;

    // How many steps looked at every shape again (the world's structure, a watched transform or a
    // collider's field had changed): the cost a step at rest should not pay, for tests and benchmarks.
    std::uint64_t shape_passes() const;

private:
    struct Impl;
    World& world_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    double accumulator_ = 0.0;
    std::uint64_t next_serial_ = 0;
    std::unique_ptr<Impl> impl_;
};

// The physics of a world; an engine error when the world has none.
PhysicsWorld& physics(World& world);

} // namespace engine
