#include "app/audio/Synth.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace app {

namespace {

float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// xorshift32: the standard distributions may differ between libraries, and a sound should not.
std::uint32_t next_noise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void require_rate(int sample_rate) {
    if (sample_rate < 1)
        throw engine::EngineError("a sound needs a sample rate of at least 1, not " +
                                  std::to_string(sample_rate));
}

SoundParams cleaned(SoundParams p) {
    for (float* f : {&p.length, &p.volume, &p.frequency, &p.frequency_end, &p.attack, &p.decay})
        *f = finite_or_zero(*f);
    return p;
}

} // namespace

SoundParams SoundParams::of(const engine::AudioSource& source) {
    SoundParams p;
    p.wave = source.wave;
    p.length = source.length;
    p.volume = source.volume;
    p.frequency = source.frequency;
    p.frequency_end = source.frequency_end;
    p.attack = source.attack;
    p.decay = source.decay;
    return cleaned(p);
}

std::vector<float> synthesise(const SoundParams& params, int sample_rate) {
    require_rate(sample_rate);
    using Wave = engine::AudioSource::Wave;
    // A caller may build the parameters by hand; they get the same cleaning as a source's.
    const SoundParams p = cleaned(params);
    const double rate = sample_rate;
    const double length =
        std::clamp(static_cast<double>(p.length), 0.0, static_cast<double>(Synth::max_length));
    const auto count = static_cast<std::size_t>(std::lround(length * rate));
    std::vector<float> out(count);
    if (count == 0) return out;

    // Above half the rate a tone folds back into a lower one; holding it there is the honest limit.
    const auto pitch = [&](float f) { return std::clamp(static_cast<double>(f), 0.0, rate / 2.0); };
    const double from = pitch(p.frequency);
    const double to = p.wave == Wave::Sweep ? pitch(p.frequency_end) : from;
    const double volume = std::clamp(static_cast<double>(p.volume), 0.0, 1.0);
    const double attack = std::max(0.0, static_cast<double>(p.attack));
    const double decay = std::max(0.0, static_cast<double>(p.decay));
    const double last = static_cast<double>(count - 1);

    double phase = 0.0; // in turns, kept in [0, 1) so a long clip keeps its precision
    std::uint32_t noise = 0x9E3779B9u;
    for (std::size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i);
        double sample = 0.0;
        if (p.wave == Wave::Noise) {
            sample = static_cast<double>(next_noise(noise)) / 4294967295.0 * 2.0 - 1.0;
        } else {
            sample = std::sin(2.0 * std::numbers::pi * phase);
            const double frequency = count > 1 ? from + (to - from) * (at / last) : from;
            phase += frequency / rate;
            phase -= std::floor(phase);
        }
        // Both ramps end on the clip's first and last sample, so a clip starts and stops without a click.
        double gain = volume;
        const double since_start = at / rate;
        const double before_end = (last - at) / rate;
        if (attack > 0.0 && since_start < attack) gain *= since_start / attack;
        if (decay > 0.0 && before_end < decay) gain *= before_end / decay;
        out[i] = static_cast<float>(std::clamp(sample * gain, -1.0, 1.0));
    }
    return out;
}

std::vector<float> synthesise(const engine::AudioSource& source, int sample_rate) {
    return synthesise(SoundParams::of(source), sample_rate);
}

Synth::Synth(int sample_rate) : sample_rate_(sample_rate) {
    require_rate(sample_rate);
}

std::shared_ptr<const std::vector<float>> Synth::clip(const SoundParams& params) {
    const SoundParams key = cleaned(params);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // A scene that animates a volume would otherwise grow the cache without end; playing voices hold
    // their own share of a clip, so dropping everything is safe.
    if (cache_.size() >= max_cached) cache_.clear();
    auto made = std::make_shared<const std::vector<float>>(synthesise(key, sample_rate_));
    cache_.emplace(key, made);
    return made;
}

} // namespace app
