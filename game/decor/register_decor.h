/*
 * Declares the one call that enters the decor behaviours in a registry.
 */
#pragma once

namespace engine {
class Registry;
}

namespace game {

void register_decor(engine::Registry& registry);

} // namespace game
