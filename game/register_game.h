#pragma once

namespace engine {
class Registry;
}

namespace game {
// Registers every behaviour class of the game, folder by folder.
void register_game_types(engine::Registry& registry);
} // namespace game
