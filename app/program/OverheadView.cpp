/*
 * Flips the own active flag of /Sky_View; a scene without that object is unchanged.
 */
#include "app/program/OverheadView.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace app {

void toggle_overhead_view(engine::World& world) {
    if (engine::GameObject* sky = world.find_path("/Sky_View")) sky->set_active(!sky->active_self());
}

} // namespace app
