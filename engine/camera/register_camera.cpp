#include "engine/camera/register_camera.h"

#include "engine/reflect/Registry.h"

namespace engine {

void register_camera(Registry& /*registry*/) {}

} // namespace engine
