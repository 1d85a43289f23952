/*
 * Declares the physics registration function, needing only a forward-declared Registry.
 */
#pragma once

namespace engine {
class Registry;
void register_physics(Registry& registry);
} // namespace engine
