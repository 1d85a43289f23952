/*
 * Reads saved progress and brings values outside their range back into it. Level and the selected
 * player are indices and fall back to 0, while the unlocked level and the stars go to the nearest
 * bound. The store is only read, so a bad value stays there and the correction is made again at
 * each read.
 */
#include "game/shell/ProgressKeys.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <algorithm>
#include <string>

namespace game::progress {

namespace {

std::string out_of_range(const char* key, int value, int highest) {
    return std::string("progress: stored \"") + key + "\" = " + std::to_string(value) + " is outside 0 to " +
           std::to_string(highest);
}

// With a count of 5, a stored 4 is returned as it is; 5 and -1 both give 0.
int index_or_zero(const engine::Store& store, engine::Log& log, const char* key, int count) {
    const int value = store.get_int(key);
    if (value >= 0 && value < count) return value;
    log.write_once(out_of_range(key, value, count - 1) + "; it reads as 0 this run");
    return 0;
}

// With a highest of 5, a stored 7 gives 5 and -2 gives 0.
int clamped(const engine::Store& store, engine::Log& log, const char* key, int highest) {
    const int value = store.get_int(key);
    const int inside = std::clamp(value, 0, highest);
    if (inside != value)
        log.write_once(out_of_range(key, value, highest) + "; it reads as " + std::to_string(inside));
    return inside;
}

} // namespace

int level(const engine::Store& store, engine::Log& log) {
    return index_or_zero(store, log, "Level", level_count);
}

// With characters at 0 no stored value fits, and the result is still 0.
int selected_player(const engine::Store& store, engine::Log& log, int characters) {
    return index_or_zero(store, log, "Selected_Player", characters);
}

int unlocked_level(const engine::Store& store, engine::Log& log) {
    return clamped(store, log, "Unlocked_level", level_count - 1);
}

int stars(const engine::Store& store, engine::Log& log) {
    return clamped(store, log, "Stars", max_stars);
}

} // namespace game::progress
