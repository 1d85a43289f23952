/*
 * Adds the splash, the main menu and the volume control to the engine's registry, each under a
 * string equal to its class name.
 */
#include "game/shell/register_shell.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "game/shell/Main_Menu_Manager.h"
#include "game/shell/VolumeControl.h"
#include "game/shell/splash.h"

namespace game {

void register_shell(engine::Registry& registry) {
    registry.add<splash>("splash");
    registry.add<Main_Menu_Manager>("Main_Menu_Manager");
    registry.add<VolumeControl>("VolumeControl");
}

} // namespace game
