#pragma once

#include <string>

namespace engine {
class World;
}

namespace soak {

// Soft-locks the soak has found in the game: the name of the one the world is stuck in, or empty, so a
// failing session says which it is. The frozen load (a leave whose wait a tutorial or a result panel
// froze) is mended; a run fails on it like on any other soft-lock unless --allow-known is given while
// a new one waits for its fix.
std::string known_soft_lock(engine::World& world);

} // namespace soak
