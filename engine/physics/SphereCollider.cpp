/*
 * Turns a radius and the object's scale into a sphere shape, and reports a new radius through
 * changed().
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderShape SphereCollider::shape_at_scale(Vec3 lossy_scale) const {
    const Vec3 scale = glm::abs(lossy_scale);
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    // Signs are dropped from both factors: radius -0.5 at scale (1, -3, 2) gives 1.5.
    shape.radius = std::fabs(radius_) * std::max({scale.x, scale.y, scale.z});
    return shape;
}

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    c.base<Collider>();
    c.field("radius", &SphereCollider::radius_);
}

void SphereCollider::set_radius(float value) {
    radius_ = value;
    changed();
}

} // namespace engine
