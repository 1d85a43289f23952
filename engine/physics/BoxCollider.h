#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f, 1.0f, 1.0f};

    ColliderShape shape_at_scale(Vec3 lossy_scale) const override;
    static void describe(ClassBuilder<BoxCollider>& c);
};

} // namespace engine
