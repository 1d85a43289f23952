/*
 * Plays one clip at a time on its own object by advancing a clock and sampling the clip there each
 * late_update. The shared handle playing_ doubles as the playing state: play() and on_start() set
 * it, stop() or the clip's end clears it.
 */
#include "engine/anim/LegacyAnimation.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void LegacyAnimation::describe(ClassBuilder<LegacyAnimation>& c) {
    c.field("clips", &LegacyAnimation::clips);
    c.field("play_automatically", &LegacyAnimation::play_automatically);
    c.operation("Play", &LegacyAnimation::play);
    c.operation("Rewind", &LegacyAnimation::rewind);
    c.operation("Stop", &LegacyAnimation::stop);
}

// The first clip with the name wins and empty entries are skipped. The reference points into
// `clips`, so it lasts only while that list is unchanged.
const std::shared_ptr<const Clip>& LegacyAnimation::require_clip(const std::string& name) const {
    for (const auto& clip : clips)
        if (clip && clip->name == name) return clip;
    throw EngineError(game_object().path() + " LegacyAnimation has no clip " + quote(name));
}

void LegacyAnimation::play(const std::string& name) {
    playing_ = require_clip(name);
    time_ = 0.0f;
}

void LegacyAnimation::rewind(const std::string& name) {
    const auto& clip = require_clip(name);
    // Sampled without binding_, which stays resolved for the playing clip.
    clip->sample(game_object(), 0.0f);
    if (playing_ == clip) time_ = 0.0f;
}

void LegacyAnimation::stop() {
    playing_ = nullptr;
}

void LegacyAnimation::on_start() {
    if (!play_automatically) return;
    for (const auto& clip : clips)
        if (clip) {
            playing_ = clip;
            time_ = 0.0f;
            return;
        }
}

void LegacyAnimation::late_update() {
    if (!playing_) return;
    // A handle of its own: reaching the end below lets go of playing_.
    const std::shared_ptr<const Clip> clip = playing_;
    time_ += time().delta();
    // A looping clip's time_ keeps growing and is wrapped by Clip::local_time when sampled.
    if (!clip->loop && time_ >= clip->length) {
        time_ = clip->length;
        playing_ = nullptr;
    }
    clip->sample(game_object(), time_, binding_);
}

} // namespace engine
