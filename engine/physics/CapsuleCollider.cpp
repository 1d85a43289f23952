/*
 * Hands a capsule's radius and height to axial_shape for scaling, and reports a change of either
 * to the physics.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"

namespace engine {

ColliderShape CapsuleCollider::shape_at_scale(Vec3 lossy_scale) const {
    // The defaults under scale (2, 3, 1) give radius 1, height 6.
    return axial_shape(ColliderShape::Kind::Capsule, radius_, height_, lossy_scale);
}

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.base<Collider>();
    c.field("radius", &CapsuleCollider::radius_);
    c.field("height", &CapsuleCollider::height_);
}

void CapsuleCollider::set_radius(float value) {
    radius_ = value;
    changed();
}

void CapsuleCollider::set_height(float value) {
    height_ = value;
    changed();
}

} // namespace engine
