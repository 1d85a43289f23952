/*
 * Hands a cylinder's radius and full height to axial_shape for scaling, and reports a change of
 * either to the physics.
 */
#include "engine/physics/CylinderCollider.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"

namespace engine {

ColliderShape CylinderCollider::shape_at_scale(Vec3 lossy_scale) const {
    // The defaults under scale (4, 0.1, 2) give a disc of radius 2, height 0.1.
    return axial_shape(ColliderShape::Kind::Cylinder, radius_, height_, lossy_scale);
}

void CylinderCollider::describe(ClassBuilder<CylinderCollider>& c) {
    c.base<Collider>();
    c.field("radius", &CylinderCollider::radius_);
    c.field("height", &CylinderCollider::height_);
}

void CylinderCollider::set_radius(float value) {
    radius_ = value;
    changed();
}

void CylinderCollider::set_height(float value) {
    height_ = value;
    changed();
}

} // namespace engine
