#pragma once

namespace engine {
class World;
}

namespace app {

// The O key: the level's free overhead camera, when the scene has one, takes over the view or gives
// it back. The window and scenarios share it, so a scenario replays what the key does.
void toggle_overhead_view(engine::World& world);

} // namespace app
