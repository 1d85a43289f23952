#include "engine/physics/register_physics.h"

#include "engine/reflect/Registry.h"

namespace engine {

void register_physics(Registry& /*registry*/) {}

} // namespace engine
