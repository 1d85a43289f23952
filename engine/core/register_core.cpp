/*
 * Registers Transform with the given registry under the name "Transform", and nothing else.
 */
#include "engine/core/register_core.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace engine {

void register_core(Registry& registry) {
    registry.add<Transform>("Transform");
}

} // namespace engine
