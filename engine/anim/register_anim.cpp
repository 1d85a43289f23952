#include "engine/anim/register_anim.h"

#include "engine/reflect/Registry.h"

namespace engine {

void register_anim(Registry& /*registry*/) {}

} // namespace engine
