/*
 * Enters the physics components in the registry under their scene-file names; each add() also runs
 * the class's describe(), which lists its fields.
 */
#include "engine/physics/register_physics.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// The collider base first: the shapes inherit its fields.
void register_physics(Registry& registry) {
    // Rigidbody names no base in its describe(), so it needs no entry before it.
    registry.add<Rigidbody>("Rigidbody");
    registry.add<Collider>("Collider");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<CylinderCollider>("CylinderCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
}

} // namespace engine
