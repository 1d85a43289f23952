#include "engine/physics/CapsuleCollider.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"

namespace engine {

ColliderShape CapsuleCollider::shape_at_scale(Vec3 lossy_scale) const {
    return axial_shape(ColliderShape::Kind::Capsule, radius, height, lossy_scale);
}

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.base<Collider>();
    c.field("radius", &CapsuleCollider::radius);
    c.field("height", &CapsuleCollider::height);
}

} // namespace engine
