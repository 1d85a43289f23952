#include "engine/camera/register_camera.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/reflect/Registry.h"

namespace engine {

void register_camera(Registry& registry) {
    registry.add<Camera>("Camera");
    registry.add<CameraBrain>("CameraBrain");
}

} // namespace engine
