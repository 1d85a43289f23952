/*
 * Ties a collider to the physics and works out its geometry in world space. Enabling adds it to
 * the world's PhysicsWorld; while physics_ is set, the setters report through changed(), and
 * disabling or destruction removes it. Sizes come from the derived class's shape_at_scale under
 * the transform's current lossy scale, and world_bounds turns them into an axis-aligned box.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

Collider::~Collider() {
    // The world's teardown frees objects without disabling them first.
    if (physics_) physics_->remove_collider(*this);
}

void Collider::describe(ClassBuilder<Collider>& c) {
    c.field("is_trigger", &Collider::is_trigger_);
    c.field("center", &Collider::center_);
}

void Collider::changed() {
    if (physics_) physics_->collider_changed(*this);
}

void Collider::set_trigger(bool trigger) {
    is_trigger_ = trigger;
    changed();
}

void Collider::set_center(Vec3 center) {
    center_ = center;
    changed();
}

ColliderShape Collider::scaled_shape() const {
    return shape_at_scale(transform().lossy_scale());
}

Vec3 Collider::world_center() const {
    return transform().transform_point(center_);
}

Bounds Collider::world_bounds() const {
    const ColliderShape shape = scaled_shape();
    const Quat rotation = transform().rotation();
    Vec3 extents(0.0f);
    switch (shape.kind) {
    case ColliderShape::Kind::Box: {
        const glm::mat3 r = glm::mat3_cast(rotation);
        // Sums the reach of the rotated box axes: half extents (2, 1, 1) turned 90 degrees about y
        // reach (1, 1, 2).
        for (int axis = 0; axis < 3; ++axis)
            extents += glm::abs(r[axis]) * shape.half_extents[axis];
        break;
    }
    case ColliderShape::Kind::Sphere:
        extents = Vec3(shape.radius);
        break;
    case ColliderShape::Kind::Capsule: {
        // The caps take up a radius at either end: radius 0.5 and height 2 leave 0.5. Clamping at
        // zero bounds a short capsule as a sphere.
        const float half_segment = std::max(0.0f, shape.height * 0.5f - shape.radius);
        extents = glm::abs(math::up(rotation)) * half_segment + Vec3(shape.radius);
        break;
    }
    case ColliderShape::Kind::Cylinder: {
        // The disc ends reach `radius` across the axis and the axis reaches half the height.
        const Vec3 axis = math::up(rotation);
        // For a unit axis this is the sine of its angle to each world axis; the clamp keeps
        // rounding from putting a negative under the root.
        const Vec3 across = glm::sqrt(glm::max(Vec3(0.0f), Vec3(1.0f) - axis * axis));
        extents = glm::abs(axis) * (shape.height * 0.5f) + across * shape.radius;
        break;
    }
    }
    return {world_center(), extents * 2.0f};
}

ColliderShape axial_shape(ColliderShape::Kind kind, float radius, float height, Vec3 lossy_scale) {
    const Vec3 scale = glm::abs(lossy_scale);
    ColliderShape shape;
    shape.kind = kind;
    shape.radius = std::fabs(radius) * std::max(scale.x, scale.z);
    shape.height = std::fabs(height) * scale.y;
    return shape;
}

Rigidbody* Collider::attached_rigidbody() const {
    // Starts at this object; a disabled body is passed over and the search goes on upwards.
    for (GameObject* o = &game_object(); o; o = o->parent())
        if (auto* body = o->get_component<Rigidbody>(); body && body->enabled()) return body;
    return nullptr;
}

void Collider::on_enable() {
    if (auto* physics = world().system<PhysicsWorld>()) physics->add_collider(*this);
}

void Collider::on_disable() {
    if (physics_) physics_->remove_collider(*this);
}

} // namespace engine
