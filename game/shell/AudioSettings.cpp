#include "game/shell/AudioSettings.h"

#include "engine/store/Store.h"

#include <algorithm>

namespace game {

namespace {
// A missing key reads 0, which would mean silence on a first run; the mark tells a chosen 0 apart.
constexpr const char* kChosen = "Volumes_Set";
constexpr const char* kMusic = "Music_Volume";
constexpr const char* kSound = "Sound_Volume";

int in_range(int level) {
    return std::clamp(level, 0, AudioLevels::kSteps);
}
} // namespace

AudioLevels read_audio_levels(const engine::Store& store) {
    AudioLevels levels;
    if (store.get_int(kChosen) != 1) return levels;
    levels.music = in_range(store.get_int(kMusic));
    levels.sound = in_range(store.get_int(kSound));
    return levels;
}

void write_audio_levels(engine::Store& store, AudioLevels levels) {
    store.set_int(kMusic, in_range(levels.music));
    store.set_int(kSound, in_range(levels.sound));
    store.set_int(kChosen, 1);
}

} // namespace game
