/*
 * Steps one audio level up or down and shows it on a label. No level is held here: each tap reads
 * the store, changes the level, writes it back and redraws from the store.
 */
#include "game/shell/VolumeControl.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Error.h"
#include "engine/ui/Text.h"
#include "game/shell/AudioSettings.h"

#include <string>

namespace game {

void VolumeControl::on_start() {
    // Later code treats any channel other than "Music" as sound, so a misspelt one is stopped
    // here.
    if (Channel != "Music" && Channel != "Sound")
        throw engine::EngineError("VolumeControl Channel must be \"Music\" or \"Sound\", not \"" + Channel +
                                  "\"");
    show();
}

void VolumeControl::Louder() {
    change(1);
}

void VolumeControl::Quieter() {
    change(-1);
}

void VolumeControl::change(int steps) {
    AudioLevels levels = read_audio_levels(store());
    int& level = Channel == "Music" ? levels.music : levels.sound;
    level += steps;
    // A tap at 10 passes 11, which is stored as 10. Both levels are written, so a first tap on
    // music also stores sound's default of 10.
    write_audio_levels(store(), levels);
    show();
}

void VolumeControl::show() {
    // The label is optional; without one the buttons still change the level.
    if (!Label) return;
    const AudioLevels levels = read_audio_levels(store());
    const int level = Channel == "Music" ? levels.music : levels.sound;
    Label->text = Title + " " + (level == 0 ? std::string("OFF") : std::to_string(level));
}

void VolumeControl::describe(engine::ClassBuilder<VolumeControl>& c) {
    c.field("Channel", &VolumeControl::Channel)
        .field("Title", &VolumeControl::Title)
        .field("Label", &VolumeControl::Label)
        .operation("Louder", &VolumeControl::Louder)
        .operation("Quieter", &VolumeControl::Quieter);
}

} // namespace game
