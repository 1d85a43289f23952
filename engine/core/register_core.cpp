/*
 * Makes the Transform class known to the registry under the name "Transform".
 */
#include "engine/core/register_core.h"

#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"

namespace engine {

void register_core(Registry& registry) {
    registry.add<Transform>("Transform");
}

} // namespace engine
