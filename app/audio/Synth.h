#pragma once

#include "engine/media/AudioSource.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace app {

// The fields of an AudioSource that shape its sound; two sources with equal parameters share a clip.
struct SoundParams {
    engine::AudioSource::Wave wave = engine::AudioSource::Wave::Tone;
    float length = 1.0f;
    float volume = 1.0f;
    float frequency = 440.0f;
    float frequency_end = 880.0f;
    float attack = 0.01f;
    float decay = 0.1f;

    // Non-finite numbers read as 0, so equal-looking sources compare equal and a NaN cannot reach the
    // cache's ordering.
    static SoundParams of(const engine::AudioSource& source);
    auto operator<=>(const SoundParams&) const = default;
};

// Makes and keeps the clips the sources ask for. Clips are shared, so one that is playing stays
// valid after the cache drops it.
class Synth {
public:
    // A clip never runs longer than this, whatever a scene asks: a long one would only be a typo.
    static constexpr float max_length = 10.0f;
    static constexpr std::size_t max_cached = 64;

    explicit Synth(int sample_rate);

    int sample_rate() const { return sample_rate_; }
    std::shared_ptr<const std::vector<float>> clip(const SoundParams& params);
    std::size_t cached() const { return cache_.size(); }

private:
    int sample_rate_;
    std::map<SoundParams, std::shared_ptr<const std::vector<float>>> cache_;
};

// Mono samples in [-1, 1]: `length` seconds of the wave, faded in over `attack` and out over `decay`
// seconds, times `volume`. Every wave, noisy ones too, gives the same samples every time. Throws
// EngineError for a rate below 1.
std::vector<float> synthesise(const SoundParams& params, int sample_rate);
std::vector<float> synthesise(const engine::AudioSource& source, int sample_rate);

} // namespace app
