#include "tests/soak/KnownFaults.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace soak {

std::string known_soft_lock(engine::World& world) {
    // Leaving a level sets the time scale to 1 and then waits 1.5 s of scaled time before the load
    // begins; a tutorial that opens in that wait sets it back to 0, and the loading panel drawn over
    // everything leaves nothing to tap that would set it to 1 again.
    const engine::GameObject* loading = world.find_path("/HUD/Canvas/Loading");
    if (loading && loading->active_in_scene() && world.time().scale() == 0.0f)
        return "frozen load: the level's loading panel is up while the time scale is 0";
    return {};
}

} // namespace soak
