#pragma once

namespace engine {
class Log;
class Store;
} // namespace engine

namespace game::progress {

constexpr int level_count = 5;
constexpr int max_stars = 3;

// The progress keys that pick a level, a character or a number of stars shown. A stored value out
// of its range (a hand-edited file, a save from another build) would otherwise index past the scene
// on every launch and leave the player in an empty level for good. Each fault is logged once with
// its value; the stored value is left alone, for the player's next choice to overwrite.

// "Level": 0 to 4; any other value reads as 0 this run.
int level(const engine::Store& store, engine::Log& log);
// "Selected_Player": 0 to `characters` - 1; any other value reads as 0 this run.
int selected_player(const engine::Store& store, engine::Log& log, int characters);
// "Unlocked_level", clamped to 0 to 4.
int unlocked_level(const engine::Store& store, engine::Log& log);
// "Stars", clamped to 0 to 3.
int stars(const engine::Store& store, engine::Log& log);

} // namespace game::progress
