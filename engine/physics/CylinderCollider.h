#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An upright cylinder along the object's local y axis: a disc when it is thin (a target ring).
class CylinderCollider : public Collider {
public:
    float radius() const { return radius_; }
    void set_radius(float value);
    float height() const { return height_; }
    void set_height(float value);

    ColliderShape shape_at_scale(Vec3 lossy_scale) const override;
    static void describe(ClassBuilder<CylinderCollider>& c);

private:
    float radius_ = 0.5f;
    float height_ = 1.0f;
};

} // namespace engine
