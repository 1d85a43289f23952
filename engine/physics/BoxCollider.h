/*
 * A box collider kept as full edge lengths, not half extents; a new one is a unit cube.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void set_size(Vec3 value);

    ColliderShape shape_at_scale(Vec3 lossy_scale) const override;
    static void describe(ClassBuilder<BoxCollider>& c);

private:
    Vec3 size_{1.0f, 1.0f, 1.0f};
};

} // namespace engine
