#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A non-uniform scale keeps the sphere round: its largest axis sets the radius.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void set_radius(float value);

    ColliderShape shape_at_scale(Vec3 lossy_scale) const override;
    static void describe(ClassBuilder<SphereCollider>& c);

private:
    float radius_ = 0.5f;
};

} // namespace engine
