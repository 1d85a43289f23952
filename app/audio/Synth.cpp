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

double uniform(std::uint32_t& state) {
    return static_cast<double>(next_noise(state)) / 4294967295.0; // [0, 1]
}

double white(std::uint32_t& state) {
    return uniform(state) * 2.0 - 1.0;
}

// Above half the rate a tone folds back into a lower one; holding it there is the honest limit.
double audible(double frequency, double rate) {
    return std::clamp(frequency, 0.0, rate / 2.0);
}

// A two-pole band-pass whose centre may move every sample without blowing up (the trapezoidal
// state-variable form). Unity gain at the centre.
class BandPass {
public:
    explicit BandPass(double q) : damping_(1.0 / q) {}

    double step(double in, double centre, double rate) {
        const double f = std::clamp(centre, std::min(20.0, 0.45 * rate), 0.45 * rate);
        const double g = std::tan(std::numbers::pi * f / rate);
        const double a1 = 1.0 / (1.0 + g * (g + damping_));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = in - low_;
        const double v1 = a1 * band_ + a2 * v3;
        const double v2 = low_ + a2 * band_ + a3 * v3;
        band_ = 2.0 * v1 - band_;
        low_ = 2.0 * v2 - low_;
        return v1 * damping_;
    }

private:
    double damping_;
    double band_ = 0.0;
    double low_ = 0.0;
};

// Scales a wave so its peak sits just under full scale: filters and sums of voices have no natural
// level, and `volume` should mean the same for every wave.
std::vector<double> normalised(std::vector<double> wave) {
    double peak = 0.0;
    for (double x : wave)
        peak = std::max(peak, std::abs(x));
    if (peak > 0.0)
        for (double& x : wave)
            x *= 0.9 / peak;
    return wave;
}

std::vector<double> noise_wave(std::size_t count) {
    std::vector<double> out(count);
    std::uint32_t state = 0x9E3779B9u;
    for (double& x : out)
        x = white(state);
    return out;
}

std::vector<double> sine_wave(const SoundParams& p, std::size_t count, double rate) {
    const double from = audible(p.frequency, rate);
    const double to = p.wave == engine::AudioSource::Wave::Sweep ? audible(p.frequency_end, rate) : from;
    const double last = static_cast<double>(count - 1);
    std::vector<double> out(count);
    double phase = 0.0; // in turns, kept in [0, 1) so a long clip keeps its precision
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = std::sin(2.0 * std::numbers::pi * phase);
        const double frequency = count > 1 ? from + (to - from) * (static_cast<double>(i) / last) : from;
        phase += frequency / rate;
        phase -= std::floor(phase);
    }
    return out;
}

// One voice's loudness over time: it drifts between random levels at uneven intervals, so the crowd
// swells and ebbs instead of hissing evenly.
class Swell {
public:
    explicit Swell(std::uint32_t seed) : state_(seed) {
        from_ = level();
        to_ = level();
        span_ = interval();
    }

    double step(double dt) {
        at_ += dt;
        if (at_ >= span_) {
            at_ -= span_;
            from_ = to_;
            to_ = level();
            span_ = interval();
        }
        const double t = at_ / span_;
        const double smooth = t * t * (3.0 - 2.0 * t);
        return from_ + (to_ - from_) * smooth;
    }

private:
    double level() {
        const double u = uniform(state_);
        return 0.1 + 0.9 * u * u; // mostly murmurs, now and then a shout
    }
    double interval() { return 0.12 + 0.45 * uniform(state_); }

    std::uint32_t state_;
    double from_ = 0.0, to_ = 0.0, span_ = 1.0, at_ = 0.0;
};

std::vector<double> crowd_wave(const SoundParams& p, std::size_t count, double rate) {
    constexpr int voices = 8;
    const double from = std::max(20.0, audible(p.frequency, rate));
    const double to = std::max(20.0, audible(p.frequency_end, rate));
    const double last = static_cast<double>(std::max<std::size_t>(count - 1, 1));
    std::vector<double> out(count, 0.0);
    for (int v = 0; v < voices; ++v) {
        const auto seed = 0x9E3779B9u * static_cast<std::uint32_t>(v + 1) + 0x7F4A7C15u;
        std::uint32_t noise = seed ^ 0xA5A5A5A5u;
        std::uint32_t state = seed;
        Swell swell(seed * 2654435761u + 1u);
        // Voices spread over about half an octave either side of the band centre, each with its own
        // slow wander in pitch and a syllable-rate flutter, as people talking over each other do.
        const double spread = std::pow(2.0, (static_cast<double>(v) / (voices - 1) - 0.5) * 0.9);
        const double wander_rate = 0.3 + 0.5 * uniform(state);
        const double syllable_rate = 3.0 + 3.0 * uniform(state);
        const double wander_phase = uniform(state);
        const double syllable_phase = uniform(state);
        BandPass first(3.0), second(3.0);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double centre =
                (from + (to - from) * (static_cast<double>(i) / last)) * spread *
                (1.0 + 0.08 * std::sin(2.0 * std::numbers::pi * (wander_rate * t + wander_phase)));
            const double band = second.step(first.step(white(noise), centre, rate), centre, rate);
            const double syllable =
                0.65 + 0.35 * std::sin(2.0 * std::numbers::pi * (syllable_rate * t + syllable_phase));
            out[i] += band * swell.step(1.0 / rate) * syllable;
        }
    }
    return normalised(std::move(out));
}

std::vector<double> knock_wave(const SoundParams& p, std::size_t count, double rate) {
    const double from = audible(p.frequency, rate);
    const double to = audible(p.frequency_end, rate);
    const double length = static_cast<double>(count) / rate;
    // The ring falls by 60 dB over the clip; the pitch settles within its first few hundredths.
    const double ring = length / 6.9;
    const double glide = std::min(0.04, length / 4.0);
    const double click = 0.004;
    const double click_centre = std::min(4.0 * std::max(from, 20.0), 0.4 * rate);
    std::vector<double> out(count);
    std::uint32_t noise = 0x2545F491u;
    BandPass click_band(1.2);
    double phase = 0.0, overtone = 0.0; // turns
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double frequency = to + (from - to) * std::exp(-t / glide);
        const double body = std::exp(-t / ring);
        // A struck body's overtone sits off the harmonic series and dies sooner than its note.
        out[i] = body * std::sin(2.0 * std::numbers::pi * phase) +
                 0.3 * body * body * body * std::sin(2.0 * std::numbers::pi * overtone) +
                 0.8 * std::exp(-t / click) * click_band.step(white(noise), click_centre, rate);
        phase += frequency / rate;
        phase -= std::floor(phase);
        overtone += audible(2.76 * frequency, rate) / rate;
        overtone -= std::floor(overtone);
    }
    return normalised(std::move(out));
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
    if (count == 0) return {};

    std::vector<double> wave;
    switch (p.wave) {
    case Wave::Noise:
        wave = noise_wave(count);
        break;
    case Wave::Crowd:
        wave = crowd_wave(p, count, rate);
        break;
    case Wave::Knock:
        wave = knock_wave(p, count, rate);
        break;
    case Wave::Tone:
    case Wave::Sweep:
        wave = sine_wave(p, count, rate);
        break;
    }

    const double volume = std::clamp(static_cast<double>(p.volume), 0.0, 1.0);
    const double attack = std::max(0.0, static_cast<double>(p.attack));
    const double decay = std::max(0.0, static_cast<double>(p.decay));
    const double last = static_cast<double>(count - 1);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i);
        // Both ramps end on the clip's first and last sample, so a clip starts and stops without a click.
        double gain = volume;
        const double since_start = at / rate;
        const double before_end = (last - at) / rate;
        if (attack > 0.0 && since_start < attack) gain *= since_start / attack;
        if (decay > 0.0 && before_end < decay) gain *= before_end / decay;
        out[i] = static_cast<float>(std::clamp(wave[i] * gain, -1.0, 1.0));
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
