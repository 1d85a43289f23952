#pragma once

#include <string>

namespace engine {
class World;
}

namespace soak {

// Soft-locks the soak has found in the game and that are waiting for their fix: the name of the one
// the world is stuck in, or empty. A session stuck in one is reported with its replay but fails only
// a strict run, so the short run keeps guarding against new ones meanwhile.
std::string known_soft_lock(engine::World& world);

} // namespace soak
