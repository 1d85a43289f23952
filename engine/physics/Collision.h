#pragma once

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// What a behaviour learns when its object starts touching another collider. The pointers are valid
// during the callback only: keep a Ref to the collider if it is needed later.
struct Collision {
    Collider* other = nullptr;
    Rigidbody* other_body = nullptr; // the rigidbody that carries `other`, if any
    Vec3 point{0.0f};                // a world point of the contact
    Vec3 normal{0.0f};               // unit, from the other collider towards this object
    Vec3 relative_velocity{0.0f};    // this object's velocity minus the other's, just before impact
};

} // namespace engine
