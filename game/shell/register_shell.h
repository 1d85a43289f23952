/*
 * Declares the one call that adds the shell's behaviours to a registry.
 */
#pragma once

namespace engine {
class Registry;
}

namespace game {
void register_shell(engine::Registry& registry);
}
