/*
 * A box collider, sized in local space before the scale applies.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    // Full edge lengths, not halves.
    Vec3 size{1.0f, 1.0f, 1.0f};

    ColliderShape scaled_shape() const override;
    static void describe(ClassBuilder<BoxCollider>& c);
};

} // namespace engine
