#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An upright cylinder along the object's local y axis: a disc when it is thin (a target ring).
class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 1.0f;

    ColliderShape shape_at_scale(Vec3 lossy_scale) const override;
    static void describe(ClassBuilder<CylinderCollider>& c);
};

} // namespace engine
