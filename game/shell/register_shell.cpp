#include "game/shell/register_shell.h"

#include "engine/reflect/Registry.h"
#include "game/shell/splash.h"

namespace game {

void register_shell(engine::Registry& registry) {
    registry.add<splash>("splash");
}

} // namespace game
