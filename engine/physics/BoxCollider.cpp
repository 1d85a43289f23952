/*
 * Turns a box's edge lengths into scaled half extents, and reports a new size to the physics.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"

namespace engine {

ColliderShape BoxCollider::shape_at_scale(Vec3 lossy_scale) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    // Size 2 under a mirrored scale of -3 gives 3, not -3.
    shape.half_extents = glm::abs(size_ * lossy_scale) * 0.5f;
    return shape;
}

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    c.base<Collider>();
    c.field("size", &BoxCollider::size_);
}

void BoxCollider::set_size(Vec3 value) {
    size_ = value;
    changed();
}

} // namespace engine
