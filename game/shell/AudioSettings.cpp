/*
 * Converts between AudioLevels and the volumes in the progress store, leaving key names and
 * clamping to the progress functions.
 */
#include "game/shell/AudioSettings.h"

#include "engine/store/Store.h"
#include "game/shell/ProgressKeys.h"

namespace game {

AudioLevels read_audio_levels(const engine::Store& store) {
    AudioLevels levels;
    const progress::Volumes stored = progress::volumes(store);
    // Unchosen volumes come back as 0 and 0, so copying them would replace the defaults of 7 and
    // 10 with silence.
    if (!stored.chosen) return levels;
    levels.music = stored.music;
    levels.sound = stored.sound;
    return levels;
}

void write_audio_levels(engine::Store& store, AudioLevels levels) {
    progress::set_volumes(store, levels.music, levels.sound);
}

} // namespace game
