#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Stands along the object's y axis. `height` is end to end, caps included; a height under twice
// the radius gives a sphere. The y scale stretches the height, the larger of x and z the radius.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void set_radius(float value);
    float height() const { return height_; }
    void set_height(float value);

    ColliderShape shape_at_scale(Vec3 lossy_scale) const override;
    static void describe(ClassBuilder<CapsuleCollider>& c);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

} // namespace engine
