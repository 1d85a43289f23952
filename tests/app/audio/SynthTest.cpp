#include "app/audio/Synth.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace app {
namespace {

using Wave = engine::AudioSource::Wave;

SoundParams params(Wave wave, float length, float frequency = 440.0f, float frequency_end = 880.0f) {
    SoundParams p;
    p.wave = wave;
    p.length = length;
    p.frequency = frequency;
    p.frequency_end = frequency_end;
    p.attack = 0.0f;
    p.decay = 0.0f;
    return p;
}

int zero_crossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++n;
    return n;
}

float peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float m = 0.0f;
    for (std::size_t i = from; i < to; ++i)
        m = std::max(m, std::abs(s[i]));
    return m;
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Splits a clip at `split` Hz with a one-pole low-pass and tells what share of the energy lies above.
double share_above(const std::vector<float>& s, double split, int rate) {
    const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * split / rate);
    double low = 0.0, below = 0.0, total = 0.0;
    for (float x : s) {
        low += a * (x - low);
        const double high = x - low;
        below += low * low;
        total += high * high + low * low;
    }
    return total > 0.0 ? 1.0 - below / total : 0.0;
}

struct LengthCase {
    const char* name;
    float length;
    int rate;
    std::size_t samples;
};

class SynthLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(SynthLengthTest, GivesLengthTimesRateSamples) {
    const LengthCase& c = GetParam();
    for (Wave wave : {Wave::Tone, Wave::Noise, Wave::Sweep, Wave::Crowd, Wave::Knock})
        EXPECT_EQ(synthesise(params(wave, c.length), c.rate).size(), c.samples) << static_cast<int>(wave);
}

INSTANTIATE_TEST_SUITE_P(
    Synth, SynthLengthTest,
    testing::Values(LengthCase{"OneSecond", 1.0f, 48000, 48000}, LengthCase{"Fraction", 0.12f, 48000, 5760},
                    LengthCase{"OtherRate", 0.5f, 8000, 4000}, LengthCase{"Zero", 0.0f, 48000, 0},
                    LengthCase{"Negative", -2.0f, 48000, 0},
                    LengthCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 48000, 0},
                    LengthCase{"CappedAtTenSeconds", 60.0f, 8000, 80000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, RefusesARateBelowOne) {
    EXPECT_THROW(synthesise(params(Wave::Tone, 1.0f), 0), engine::EngineError);
    EXPECT_THROW(Synth(-48000), engine::EngineError);
}

TEST(Synth, EnvelopeRisesToTheVolumeAndFallsToSilence) {
    SoundParams p = params(Wave::Tone, 1.0f, 440.0f);
    p.attack = 0.1f;
    p.decay = 0.2f;
    p.volume = 0.5f;
    const int rate = 48000;
    const auto s = synthesise(p, rate);
    ASSERT_EQ(s.size(), 48000u);
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_NEAR(s.back(), 0.0f, 1e-3f);
    // Ramps: quiet at their outer ends, at full volume in the middle, never above it anywhere.
    EXPECT_LT(peak(s, 0, 480), 0.06f);                   // first 10 ms of a 100 ms attack
    EXPECT_LT(peak(s, s.size() - 480, s.size()), 0.03f); // last 10 ms of a 200 ms decay
    EXPECT_NEAR(peak(s, 9600, 33600), 0.5f, 1e-3f);      // 0.2 s .. 0.7 s
    EXPECT_LE(peak(s, 0, s.size()), 0.5f);
    // Halfway through the attack the wave is at half the volume.
    EXPECT_NEAR(peak(s, 2300, 2500), 0.25f, 0.02f);
}

TEST(Synth, ToneCrossesZeroTwicePerCycleAndIgnoresTheSweepEnd) {
    const auto s = synthesise(params(Wave::Tone, 1.0f, 440.0f, 3000.0f), 48000);
    EXPECT_NEAR(zero_crossings(s, 0, 24000), 440, 2); // half a second
    EXPECT_NEAR(zero_crossings(s, 24000, 48000), 440, 2);
}

TEST(Synth, SweepGlidesFromFrequencyToFrequencyEnd) {
    const int rate = 48000;
    const auto up = synthesise(params(Wave::Sweep, 1.0f, 200.0f, 2000.0f), rate);
    // Tenths of a second at either end: about 2 * 290 Hz * 0.1 s and 2 * 1910 Hz * 0.1 s.
    const int first = zero_crossings(up, 0, 4800);
    const int last = zero_crossings(up, 43200, 48000);
    EXPECT_NEAR(first, 58, 3);
    EXPECT_NEAR(last, 382, 3);
    const auto down = synthesise(params(Wave::Sweep, 1.0f, 2000.0f, 200.0f), rate);
    EXPECT_GT(zero_crossings(down, 0, 4800), 4 * zero_crossings(down, 43200, 48000));
}

TEST(Synth, NoiseIsTheSameEveryTimeAndStaysInRange) {
    SoundParams p = params(Wave::Noise, 0.5f);
    p.volume = 3.0f; // beyond full scale: still no sample outside [-1, 1]
    const auto a = synthesise(p, 48000);
    const auto b = synthesise(p, 48000);
    EXPECT_EQ(a, b);
    double sum = 0.0, squares = 0.0;
    for (float x : a) {
        ASSERT_GE(x, -1.0f);
        ASSERT_LE(x, 1.0f);
        sum += x;
        squares += double(x) * x;
    }
    const double n = static_cast<double>(a.size());
    EXPECT_NEAR(sum / n, 0.0, 0.02);
    EXPECT_NEAR(squares / n, 1.0 / 3.0, 0.02); // uniform on [-1, 1]
}

TEST(Synth, EveryWaveIsTheSameEveryTimeAndStaysInRange) {
    for (Wave wave : {Wave::Tone, Wave::Noise, Wave::Sweep, Wave::Crowd, Wave::Knock}) {
        SoundParams p = params(wave, 0.6f, 300.0f, 150.0f);
        p.volume = 3.0f;
        const auto a = synthesise(p, 22050);
        EXPECT_EQ(a, synthesise(p, 22050)) << static_cast<int>(wave);
        EXPECT_LE(peak(a, 0, a.size()), 1.0f) << static_cast<int>(wave);
        EXPECT_GT(rms(a, 0, a.size()), 0.05) << static_cast<int>(wave);
    }
}

TEST(Synth, CrowdEnergySitsInItsBandAndFollowsIt) {
    const int rate = 48000;
    const auto low = synthesise(params(Wave::Crowd, 1.0f, 250.0f, 250.0f), rate);
    const auto high = synthesise(params(Wave::Crowd, 1.0f, 2000.0f, 2000.0f), rate);
    // The split is gentle, so some energy leaks across it; white noise would put 0.97 above 500 Hz,
    // 0.93 above 1 kHz and 0.63 above 4 kHz.
    EXPECT_LT(share_above(low, 500.0, rate), 0.3);
    EXPECT_GT(share_above(high, 1000.0, rate), 0.7);
    EXPECT_LT(share_above(high, 4000.0, rate), 0.3);
    // Unfiltered noise would cross zero at about half the rate; a crowd at 250 Hz far less often.
    EXPECT_LT(zero_crossings(low, 0, low.size()), 2000);

    const auto cheer = synthesise(params(Wave::Crowd, 2.0f, 500.0f, 900.0f), rate);
    const auto groan = synthesise(params(Wave::Crowd, 2.0f, 400.0f, 180.0f), rate);
    // Over the first and last fifths the band centre averages about 540 and 860 Hz for the cheer, and
    // 370 and 210 Hz for the groan; crossings of a noisy band follow it loosely.
    const std::size_t fifth = cheer.size() / 5;
    EXPECT_GT(zero_crossings(cheer, cheer.size() - fifth, cheer.size()),
              1.25 * zero_crossings(cheer, 0, fifth));
    EXPECT_LT(zero_crossings(groan, groan.size() - fifth, groan.size()),
              0.75 * zero_crossings(groan, 0, fifth));
}

TEST(Synth, CrowdSwellsRatherThanHissingEvenly) {
    const int rate = 48000;
    const auto s = synthesise(params(Wave::Crowd, 3.0f, 500.0f, 500.0f), rate);
    const std::size_t window = rate / 4; // long enough that steady noise averages out
    double quietest = 1.0, loudest = 0.0;
    for (std::size_t at = 0; at + window <= s.size(); at += window) {
        quietest = std::min(quietest, rms(s, at, at + window));
        loudest = std::max(loudest, rms(s, at, at + window));
    }
    // The same voices held steady stay within about 1.2 times their quietest quarter second.
    EXPECT_GT(loudest, 1.6 * quietest);
}

TEST(Synth, KnockStartsAtItsPitchGlidesDownAndDiesAway) {
    const int rate = 48000;
    const auto s = synthesise(params(Wave::Knock, 0.5f, 900.0f, 600.0f), rate);
    const std::size_t tenth = s.size() / 10;
    EXPECT_GT(rms(s, 0, tenth), 10.0 * rms(s, s.size() - tenth, s.size()));
    EXPECT_GT(peak(s, 0, rate / 100), 0.5f); // struck, not faded in
    // Past the glide it rings near 600 Hz: about 2 * 600 * 0.1 crossings in a tenth of a second.
    EXPECT_NEAR(zero_crossings(s, 4800, 9600), 120, 12);
    const auto thud = synthesise(params(Wave::Knock, 0.3f, 90.0f, 70.0f), rate);
    EXPECT_LT(zero_crossings(thud, 2400, 7200), zero_crossings(s, 2400, 7200) / 4);
}

TEST(Synth, CachesClipsByParameters) {
    Synth synth(8000);
    engine::AudioSource source;
    source.length = 0.25f;
    source.wave = Wave::Sweep;
    const auto first = synth.clip(SoundParams::of(source));
    EXPECT_EQ(*first, synthesise(source, 8000));
    EXPECT_EQ(synth.clip(SoundParams::of(source)), first);
    source.volume = 0.5f;
    const auto quieter = synth.clip(SoundParams::of(source));
    EXPECT_NE(quieter, first);
    EXPECT_EQ(synth.cached(), 2u);
    // Past the bound the cache starts over, but a clip handed out stays whole.
    const std::vector<float> kept = *first;
    for (std::size_t i = 0; i < Synth::max_cached; ++i) {
        source.frequency = 100.0f + static_cast<float>(i);
        synth.clip(SoundParams::of(source));
    }
    EXPECT_LE(synth.cached(), Synth::max_cached);
    EXPECT_EQ(*first, kept);
}

} // namespace
} // namespace app
