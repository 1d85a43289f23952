/*
 * Declares the function that adds the level's component types to a registry.
 */
#pragma once

namespace engine {
class Registry;
}

namespace game {
void register_level(engine::Registry& registry);
}
