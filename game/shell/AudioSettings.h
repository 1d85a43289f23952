#pragma once

#include "game/shell/ProgressKeys.h"

namespace engine {
class Store;
}

namespace game {

// The player's music and sound levels, in steps of 0 (off) to 10 (full), kept with the progress.
// Until the player changes one, the defaults hold: music a little under the effects.
struct AudioLevels {
    static constexpr int kSteps = progress::volume_steps;
    int music = 7;
    int sound = 10;

    float music_gain() const { return static_cast<float>(music) / kSteps; }
    float sound_gain() const { return static_cast<float>(sound) / kSteps; }
};

AudioLevels read_audio_levels(const engine::Store& store);
// Levels outside 0 to 10 are kept to that range.
void write_audio_levels(engine::Store& store, AudioLevels levels);

} // namespace game
