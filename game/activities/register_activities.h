/*
 * Declares the single call that puts the activity behaviours into a registry.
 */
#pragma once

namespace engine {
class Registry;
}

namespace game {
void register_activities(engine::Registry& registry);
}
