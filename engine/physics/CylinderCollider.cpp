#include "engine/physics/CylinderCollider.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"

namespace engine {

ColliderShape CylinderCollider::shape_at_scale(Vec3 lossy_scale) const {
    return axial_shape(ColliderShape::Kind::Cylinder, radius, height, lossy_scale);
}

void CylinderCollider::describe(ClassBuilder<CylinderCollider>& c) {
    c.base<Collider>();
    c.field("radius", &CylinderCollider::radius);
    c.field("height", &CylinderCollider::height);
}

} // namespace engine
