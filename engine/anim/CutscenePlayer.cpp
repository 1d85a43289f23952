/*
 * Runs a clock along a Timeline and evaluates the timeline at each new time. play() evaluates time
 * 0 at once, late_update() advances from there, and both the natural end and skip_to_end()
 * evaluate exactly the duration.
 */
#include "engine/anim/CutscenePlayer.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void CutscenePlayer::describe(ClassBuilder<CutscenePlayer>& c) {
    c.field("timeline", &CutscenePlayer::timeline);
    c.field("play_on_awake", &CutscenePlayer::play_on_awake);
    c.operation("Play", &CutscenePlayer::play);
    c.operation("Stop", &CutscenePlayer::stop);
    c.operation("Skip", &CutscenePlayer::skip_to_end);
}

void CutscenePlayer::play() {
    const Timeline* t = timeline.try_get();
    if (!t) throw EngineError(game_object().path() + " CutscenePlayer has no timeline to play");
    time_ = 0.0f;
    playing_ = true;
    t->evaluate(0.0f);
    // With no duration the start is also the end and has just been evaluated, so no update needs
    // to follow.
    if (t->duration <= 0.0f) playing_ = false;
}

void CutscenePlayer::skip_to_end() {
    if (!playing_) return;
    const Timeline* t = timeline.try_get();
    playing_ = false;
    if (!t) throw EngineError(game_object().path() + " CutscenePlayer lost its timeline while playing");
    // Stopped before the end is evaluated: what the end's events start may play another cutscene.
    time_ = t->duration;
    t->evaluate(time_);
}

void CutscenePlayer::on_start() {
    if (play_on_awake) play();
}

void CutscenePlayer::late_update() {
    if (!playing_) return;
    const Timeline* t = timeline.try_get();
    if (!t) {
        playing_ = false;
        throw EngineError(game_object().path() + " CutscenePlayer lost its timeline while playing");
    }
    time_ += Behaviour::time().delta();
    if (time_ >= t->duration) {
        // Clamped so that the end itself is evaluated: with duration 2, a step from 1.9 to 2.1
        // reads 2. playing_ is cleared before evaluating, as in skip_to_end().
        time_ = t->duration;
        playing_ = false;
    }
    t->evaluate(time_);
}

} // namespace engine
