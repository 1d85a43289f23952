#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderShape CapsuleCollider::scaled_shape() const {
    const Vec3 scale = glm::abs(transform().lossy_scale());
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = std::fabs(radius) * std::max(scale.x, scale.z);
    shape.height = std::fabs(height) * scale.y;
    return shape;
}

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.base<Collider>();
    c.field("radius", &CapsuleCollider::radius);
    c.field("height", &CapsuleCollider::height);
}

} // namespace engine
