#include "engine/media/AudioSource.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Time.h"

#include <cmath>

namespace engine {

void AudioSource::play() {
    // Measured from the clock rather than summed per frame, so a long loop does not drift; time() in
    // the frame of the call reads 0, as the frontend only starts the sound when it draws that frame.
    started_at_ = Behaviour::time().unscaled_elapsed();
    time_ = 0.0f;
    playing_ = true;
    ++play_count_;
}

void AudioSource::stop() {
    playing_ = false;
    time_ = 0.0f;
}

void AudioSource::on_enable() {
    if (play_on_awake) play();
}

// A sound on an inactive object is silent; it does not resume where it was.
void AudioSource::on_disable() {
    stop();
}

void AudioSource::late_update() {
    if (!playing_) return;
    const double played = Behaviour::time().unscaled_elapsed() - started_at_;
    if (loop) {
        time_ = length > 0.0f ? static_cast<float>(std::fmod(played, static_cast<double>(length))) : 0.0f;
    } else if (played >= static_cast<double>(length)) {
        stop();
    } else {
        time_ = static_cast<float>(played);
    }
}

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("length", &AudioSource::length)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("volume", &AudioSource::volume)
        .field("wave", &AudioSource::wave)
        .field("frequency", &AudioSource::frequency)
        .field("frequency_end", &AudioSource::frequency_end)
        .field("attack", &AudioSource::attack)
        .field("decay", &AudioSource::decay)
        .operation("Play", &AudioSource::play)
        .operation("Stop", &AudioSource::stop);
}

} // namespace engine
