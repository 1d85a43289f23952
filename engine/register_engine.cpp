#include "engine/register_engine.h"

#include "engine/anim/register_anim.h"
#include "engine/camera/register_camera.h"
#include "engine/core/Registry.h"
#include "engine/core/register_core.h"
#include "engine/media/register_media.h"
#include "engine/physics/register_physics.h"
#include "engine/ui/register_ui.h"

namespace engine {

// Order matters where a class derives from another registered one: bases first.
void register_engine_types(Registry& registry) {
    register_core(registry);
    register_media(registry);
    register_ui(registry);
    register_anim(registry);
    register_physics(registry);
    register_camera(registry);
}

} // namespace engine
