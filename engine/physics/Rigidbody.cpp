/*
 * Holds a body's motion settings and queued pushes, and tells the physics world when they change.
 * The setters for velocity, mass, gravity and the kinematic flag store first, then notify through
 * changed() or wake_up(), which reach the physics only while physics_ is set. Pushes gather in
 * pending sums until a fixed step uses them. The pose is not kept here: it is read from and
 * written to the transform.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <string>

namespace engine {

Rigidbody::~Rigidbody() {
    if (physics_) physics_->remove_body(*this);
}

void Rigidbody::describe(ClassBuilder<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass_);
    c.field("drag", &Rigidbody::drag);
    c.field("angular_drag", &Rigidbody::angular_drag);
    c.field("use_gravity", &Rigidbody::use_gravity_);
    c.field("is_kinematic", &Rigidbody::is_kinematic_);
}

void Rigidbody::changed() {
    if (physics_) physics_->body_changed(*this);
}

void Rigidbody::wake_up() {
    // Set before changed(), so the physics finds the flag already up when it is told.
    wake_ = true;
    changed();
}

void Rigidbody::set_velocity(Vec3 v) {
    velocity_ = v;
    wake_up();
}

void Rigidbody::set_angular_velocity(Vec3 w) {
    angular_velocity_ = w;
    wake_up();
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        pending_force_ += force;
        break;
    case ForceMode::Acceleration:
        pending_acceleration_ += force;
        break;
    case ForceMode::Impulse:
        // Divided by the mass at the time of the call, so a later set_mass() does not alter this
        // push.
        pending_velocity_change_ += force / PhysicsWorld::effective_mass(mass_);
        break;
    case ForceMode::VelocityChange:
        pending_velocity_change_ += force;
        break;
    }
    wake_up();
}

void Rigidbody::set_mass(float value) {
    mass_ = value;
    changed();
}

// Made kinematic, a body stops at once rather than at the next step: what it was flying with and
// what was pushed on it are dropped, so a switch there and straight back starts it from rest and
// only what is pushed on it afterwards moves it.
void Rigidbody::set_kinematic(bool kinematic) {
    // Only the switch clears the motion; passing true to a body already kinematic keeps its
    // velocities.
    if (kinematic && !is_kinematic_) {
        velocity_ = angular_velocity_ = Vec3(0.0f);
        pending_force_ = pending_acceleration_ = pending_velocity_change_ = Vec3(0.0f);
    }
    is_kinematic_ = kinematic;
    wake_up();
}

void Rigidbody::set_use_gravity(bool on) {
    use_gravity_ = on;
    wake_up();
}

void Rigidbody::set_drag(float value) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(value >= 0.0f)) throw EngineError("drag must be zero or more, not " + std::to_string(value));
    drag = value;
}

Vec3 Rigidbody::position() const {
    return transform().position();
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::move_position(Vec3 position) {
    transform().set_position(position);
}
void Rigidbody::move_rotation(Quat rotation) {
    transform().set_rotation(rotation);
}

void Rigidbody::on_enable() {
    if (auto* physics = world().system<PhysicsWorld>()) physics->add_body(*this);
}

void Rigidbody::on_disable() {
    if (physics_) physics_->remove_body(*this);
}

} // namespace engine
