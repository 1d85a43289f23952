/*
 * Adds the AdPlaceholder class to the given registry under the name "AdPlaceholder".
 */
#include "engine/services/register_services.h"

#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"
#include "engine/services/AdPlaceholder.h"

namespace engine {

void register_services(Registry& registry) {
    registry.add<AdPlaceholder>("AdPlaceholder");
}

} // namespace engine
