#include "engine/physics/CylinderCollider.h"

#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderShape CylinderCollider::scaled_shape() const {
    const Vec3 scale = glm::abs(transform().lossy_scale());
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Cylinder;
    shape.radius = std::fabs(radius) * std::max(scale.x, scale.z);
    shape.height = std::fabs(height) * scale.y;
    return shape;
}

void CylinderCollider::describe(ClassBuilder<CylinderCollider>& c) {
    c.base<Collider>();
    c.field("radius", &CylinderCollider::radius);
    c.field("height", &CylinderCollider::height);
}

} // namespace engine
