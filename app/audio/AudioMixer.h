#pragma once

#include "app/audio/Synth.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
class Log;
class World;
} // namespace engine

namespace app {

// Plays the world's AudioSources on the default SDL audio device. Without a device the game goes on
// silently: one line in the engine log says so, and every later call does nothing.
class AudioMixer {
public:
    static constexpr int sample_rate = 48000;
    // More sounds at once than this only adds noise; the oldest gives way.
    static constexpr std::size_t max_voices = 32;

    // One sound being played from its clip.
    struct Voice {
        std::shared_ptr<const std::vector<float>> clip;
        std::size_t position = 0;
        bool loop = false;
        bool done = false; // reached the end of a clip that does not loop
        engine::Ref<engine::AudioSource> source;
        std::uint64_t play_count = 0; // the play() this voice answers
        // Level now, where it is heading and how far it moves a sample: music crossfades, effects
        // follow the sound setting.
        float gain = 1.0f;
        float target = 1.0f;
        float step = 1.0f;
        std::string piece;  // a music voice's piece; empty for an effect
        bool ducks = false; // a stinger: the music steps back while it plays
    };

    // The music's share of its level while a stinger plays.
    static constexpr float duck_gain = 0.25f;

    explicit AudioMixer(engine::Log& log);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool has_device() const { return device_ != 0; }
    // Once a frame, after the world stepped: starts the sounds played since the last call and stops
    // those whose source stopped, was disabled or is gone.
    void update(engine::World& world);
    std::size_t voice_count() const;
    // A copy of the voices playing now, to see what is heard.
    std::vector<Voice> voices() const;

    // Adds every voice into `out` (mono) at its gain, moving them on, then clamps to [-1, 1]. Voices
    // that end, or fade out to nothing, are marked done. Allocates nothing: it runs on the audio
    // thread.
    static void mix(std::span<Voice> voices, std::span<float> out);
    // The piece of music the world asks for now, if any: the last active Music in hierarchy order whose
    // piece loops.
    struct MusicChoice {
        std::string piece;
        float gain = 0.0f;
        float fade = 0.0f;
    };
    static MusicChoice choose_music(const engine::World& world, float music_setting);

private:
    // What the mixer last saw of a source, so a play is started once and not again every frame.
    struct Seen {
        engine::Ref<engine::AudioSource> source;
        std::uint64_t play_count = 0;
    };

    static void fill(void* self, std::uint8_t* stream, int bytes);
    // True when `source` was played since the mixer last looked, or is met for the first time playing.
    bool newly_played(engine::AudioSource& source);
    // A voice for the source at its own level, before the sound setting.
    Voice start(engine::AudioSource& source);
    // One pass of a piece, rendered the first time it is asked for.
    std::shared_ptr<const std::vector<float>> piece_clip(const std::string& name);
    // Moves the music voices toward the chosen piece, under the device lock.
    void steer_music(const MusicChoice& choice, std::vector<Voice>& starting);

    std::uint32_t device_ = 0;
    Synth synth_{sample_rate};
    std::vector<Voice> voices_;  // shared with the audio thread, under the device lock
    std::vector<Voice> retired_; // freed after the lock is let go, so the audio thread never waits on it
    // Keyed by address only while the source lives: entries whose source is gone are dropped first.
    std::unordered_map<const engine::AudioSource*, Seen> seen_;
    std::unordered_map<std::string, std::shared_ptr<const std::vector<float>>> pieces_;
    std::string playing_piece_;
};

} // namespace app
