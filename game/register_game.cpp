#include "game/register_game.h"

#include "engine/reflect/Registry.h"

namespace game {

void register_game_types(engine::Registry&) {}

} // namespace game
