#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/media/Bounds.h"

#include <cstdint>

namespace engine {

template <class T> class ClassBuilder;
class PhysicsWorld;
class Rigidbody;
struct PhysicsShape;

// A collider's shape in world units, with the object's lossy scale already applied. The physics
// rebuilds its own shape whenever a collider reports a change, so its setters may be called at any
// time.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Cylinder };
    Kind kind = Kind::Box;
    Vec3 half_extents{0.0f}; // box
    float radius = 0.0f;     // sphere, capsule, cylinder
    float height = 0.0f;     // capsule, cylinder: end to end along its local y axis
    bool operator==(const ColliderShape&) const = default;
};

// A shape round its local y axis (capsule, cylinder): the radius scales with the wider of x and z.
ColliderShape axial_shape(ColliderShape::Kind kind, float radius, float height, Vec3 lossy_scale);

// The part of an object that touches others. A collider under a rigidbody (on its object or on a
// child without a rigidbody of its own) moves with that body; one without is static and follows its
// transform. A trigger takes no part in contacts and reports overlaps instead.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool is_trigger() const { return is_trigger_; }
    void set_trigger(bool trigger);
    // In the object's local space, so the scale applies to it too.
    Vec3 center() const { return center_; }
    void set_center(Vec3 center);

    ColliderShape scaled_shape() const;
    // The shape under a given lossy scale.
    virtual ColliderShape shape_at_scale(Vec3 lossy_scale) const = 0;
    Vec3 world_center() const;
    Bounds world_bounds() const;
    // The nearest enabled rigidbody on this object or above it, or nullptr.
    Rigidbody* attached_rigidbody() const;

    void on_enable() override;
    void on_disable() override;

    static void describe(ClassBuilder<Collider>& c);
    // Its fields were set by name (a scene file, a scenario, a copy): the physics looks at it again.
    void fields_written() { changed(); }

protected:
    // The physics compares a collider's fields with its shape only when told they were set; every
    // setter of a field the shape is built from calls this.
    void changed();

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    PhysicsShape* physics_shape_ = nullptr; // its state in physics_, while it takes part
    std::uint64_t physics_serial_ = 0;      // the order triggers and contacts are reported in
    bool is_trigger_ = false;
    Vec3 center_{0.0f};
};

} // namespace engine
