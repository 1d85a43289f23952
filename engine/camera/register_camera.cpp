/*
 * Adds the camera components to the caller's registry, pairing each class with a string literal
 * that matches its name, so renaming a class in C++ leaves the registered string unchanged.
 */
#include "engine/camera/register_camera.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/SteerableView.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"

namespace engine {

void register_camera(Registry& registry) {
    registry.add<Camera>("Camera");
    registry.add<CameraBrain>("CameraBrain");
    registry.add<VirtualCamera>("VirtualCamera");
    registry.add<CameraNoise>("CameraNoise");
    registry.add<SteerableView>("SteerableView");
}

} // namespace engine
