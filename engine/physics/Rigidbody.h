#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

#include <cstdint>

namespace engine {

template <class T> class ClassBuilder;
class PhysicsWorld;
struct PhysicsBody;

enum class ForceMode {
    Force,          // newtons over one fixed step: dv = F * step / mass
    Acceleration,   // over one fixed step, whatever the mass: dv = F * step
    Impulse,        // at once: dv = F / mass
    VelocityChange, // at once: dv = F
};

// Moves its object by the physics. Its shape is the colliders on its object and on children that
// have no rigidbody of their own; the body turns about its object's origin.
//
// A dynamic body is integrated every fixed step and written back to its transform; setting the
// transform yourself teleports it. A kinematic body is not moved by the physics: it follows its
// transform, and pushes dynamic bodies with the speed at which the transform moved.
class Rigidbody : public Behaviour {
public:
    // Read only while the body is awake, which it is whenever they matter, so set directly.
    float drag = 0.0f; // each step v becomes v / (1 + drag * step)
    float angular_drag = 0.05f;
    // Falls asleep as soon as it and whatever it touches are still, not after the usual two seconds
    // of stillness: for props that are done with, such as a ball that has rolled to a stop.
    bool sleeps_when_still = false;

    ~Rigidbody() override;

    Vec3 velocity() const { return velocity_; }
    void set_velocity(Vec3 v);
    // Radians per second about each world axis.
    Vec3 angular_velocity() const { return angular_velocity_; }
    void set_angular_velocity(Vec3 w);
    // Applied on the next fixed step; forces of several calls add up.
    void add_force(Vec3 force, ForceMode mode = ForceMode::Force);

    // A mass of zero or less is taken as a tiny one.
    float mass() const { return mass_; }
    void set_mass(float value);
    bool is_kinematic() const { return is_kinematic_; }
    // Takes effect at once: made kinematic, the body stands still until its transform moves it.
    void set_kinematic(bool kinematic);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    void set_drag(float value);

    Vec3 position() const;
    Quat rotation() const;
    // For kinematic bodies: the physics sees the new pose on its next step.
    void move_position(Vec3 position);
    void move_rotation(Quat rotation);
    // Woken bodies are simulated again; a body at rest falls asleep by itself.
    void wake_up();

    void on_enable() override;
    void on_disable() override;

    static void describe(ClassBuilder<Rigidbody>& c);
    // Its fields were set by name (a scene file, a scenario, a copy): the physics looks at it again.
    void fields_written() { changed(); }

private:
    friend class PhysicsWorld;
    // The physics visits a sleeping body only when it is told the body changed.
    void changed();

    float mass_ = 1.0f;
    bool use_gravity_ = true;
    bool is_kinematic_ = false;
    PhysicsWorld* physics_ = nullptr;
    PhysicsBody* physics_body_ = nullptr; // its state in physics_, while it takes part
    std::uint64_t physics_serial_ = 0;
    Vec3 velocity_{0.0f};
    Vec3 angular_velocity_{0.0f};
    Vec3 pending_force_{0.0f};        // newtons
    Vec3 pending_acceleration_{0.0f}; // metres per second squared
    Vec3 pending_velocity_change_{0.0f};
    bool wake_ = false;
};

} // namespace engine
