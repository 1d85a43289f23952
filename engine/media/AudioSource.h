#pragma once

#include "engine/core/Behaviour.h"

#include <cstdint>
#include <string>

namespace engine {

template <class T> class ClassBuilder;

// A sound's playback state. Sounds run on unscaled time, so they carry on through a pause; the sound
// frontend synthesises the clip from the wave fields and starts it whenever play_count() moves.
class AudioSource : public Behaviour {
public:
    // Crowd is many band-passed voices swelling at random, their band gliding from `frequency` to
    // `frequency_end` (a cheer rises, a groan falls). Knock is a struck body: a click, then a tone
    // falling quickly from `frequency` toward `frequency_end` and dying away over `length`.
    enum class Wave { Tone = 0, Noise = 1, Sweep = 2, Crowd = 3, Knock = 4 };

    std::string clip;    // a name for the sound; one the frontend knows as a phrase plays that instead
    float length = 1.0f; // seconds
    bool loop = false;
    bool play_on_awake = false;
    float volume = 1.0f;
    Wave wave = Wave::Tone;
    float frequency = 440.0f;     // Hz; where a sweep, a crowd's band or a knock starts
    float frequency_end = 880.0f; // Hz; where they end
    float attack = 0.01f;         // seconds of fade-in
    float decay = 0.1f;           // seconds of fade-out

    // Starts the clip from its beginning, also when it is already playing.
    void play();
    void stop();
    // True for `length` unscaled seconds after play(), for ever when looping, false once stopped.
    bool is_playing() const { return playing_; }
    // Seconds into the clip.
    float time() const { return time_; }
    std::uint64_t play_count() const { return play_count_; }

    void on_enable() override;
    void on_disable() override;
    void late_update() override;

    static void describe(ClassBuilder<AudioSource>& c);

private:
    bool playing_ = false;
    float time_ = 0.0f;
    double started_at_ = 0.0; // unscaled elapsed time at play()
    std::uint64_t play_count_ = 0;
};

constexpr int enum_count(AudioSource::Wave) {
    return 5;
}

} // namespace engine
