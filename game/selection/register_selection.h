/*
 * Declares the one call that registers the selection classes.
 */
#pragma once

namespace engine {
class Registry;
}

namespace game {
void register_selection(engine::Registry& registry);
}
