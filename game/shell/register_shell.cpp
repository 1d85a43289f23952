/*
 * Puts splash and Main_Menu_Manager into the caller's registry, each under a string equal to its
 * class name.
 */
#include "game/shell/register_shell.h"

#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"
#include "game/shell/Main_Menu_Manager.h"
#include "game/shell/splash.h"

namespace game {

void register_shell(engine::Registry& registry) {
    registry.add<splash>("splash");
    registry.add<Main_Menu_Manager>("Main_Menu_Manager");
}

} // namespace game
