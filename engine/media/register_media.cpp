#include "engine/media/register_media.h"

#include "engine/reflect/Registry.h"

namespace engine {

void register_media(Registry& /*registry*/) {}

} // namespace engine
