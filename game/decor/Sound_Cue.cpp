/*
 * Polls the sound's play count on each update: a changed count starts the reaction and a
 * countdown, whose end brings Rest back. on_start must take the count first, so that only later
 * plays react.
 */
#include "game/decor/Sound_Cue.h"

#include "engine/anim/Animator.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"

namespace game {

// A sound that played before the level began is old news.
void Sound_Cue::on_start() {
    if (const engine::AudioSource* sound = Sound.try_get()) heard_ = sound->play_count();
}

void Sound_Cue::on_update() {
    const engine::AudioSource* sound = Sound.try_get();
    engine::Animator* target = Target.try_get();
    if (!sound || !target) return;
    if (sound->play_count() != heard_) {
        heard_ = sound->play_count();
        target->cross_fade(State, Fade);
        // A new play during the hold refills the countdown, so Rest waits for the last one.
        left_ = Hold;
        return;
    }
    if (left_ < 0.0f) return;
    left_ -= time().delta();
    // Falling below zero also marks the cue as at rest, so this fade is sent once.
    if (left_ < 0.0f) target->cross_fade(Rest, Fade);
}

void Sound_Cue::describe(engine::ClassBuilder<Sound_Cue>& c) {
    c.field("Sound", &Sound_Cue::Sound)
        .field("Target", &Sound_Cue::Target)
        .field("State", &Sound_Cue::State)
        .field("Rest", &Sound_Cue::Rest)
        .field("Fade", &Sound_Cue::Fade)
        .field("Hold", &Sound_Cue::Hold);
}

} // namespace game
