#include "app/audio/Sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Every piece plays for as long as its bars say, stays under full scale with headroom for the
// effects on top, and is clearly audible: a change to a voice that clipped or fell silent shows here.
TEST(Sequencer, EachPieceRendersItsLengthAudiblyAndWithoutClipping) {
    for (const std::string name : {"menu", "play"}) {
        SCOPED_TRACE(name);
        const app::Piece* piece = app::find_piece(name);
        ASSERT_NE(piece, nullptr);
        const int rate = 48000;
        const std::vector<float> samples = app::render(*piece, rate);
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::lround(piece->seconds() * rate)));
        float peak = 0.0f;
        double energy = 0.0;
        for (float s : samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
            energy += static_cast<double>(s) * s;
        }
        const double rms = std::sqrt(energy / static_cast<double>(samples.size()));
        EXPECT_LT(peak, 0.7f) << "music leaves headroom for effects";
        EXPECT_NEAR(peak, app::piece_peak, 1e-4f) << "pieces start equally loud";
        EXPECT_GT(rms, 0.03) << "and is not near silence";
        // No bar is left empty: every second of the piece has sound in it.
        for (std::size_t start = 0; start + rate <= samples.size(); start += rate) {
            float bar_peak = 0.0f;
            for (std::size_t i = start; i < start + rate; ++i)
                bar_peak = std::max(bar_peak, std::abs(samples[i]));
            EXPECT_GT(bar_peak, 0.05f) << "second " << start / rate;
        }
    }
    EXPECT_EQ(app::find_piece("no such piece"), nullptr);
}

int crossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++n;
    return n;
}

// A stinger plays once: about a second and a half of phrase, its notes ringing out, then silence, so
// cutting it at its end makes no click. The pass climbs and the miss falls.
TEST(Sequencer, StingersPlayOnceRiseForAPassFallForAMissAndEndInSilence) {
    const int rate = 48000;
    for (const std::string name : {"win", "fail"}) {
        SCOPED_TRACE(name);
        const app::Piece* piece = app::find_piece(name);
        ASSERT_NE(piece, nullptr);
        EXPECT_FALSE(piece->loop);
        EXPECT_NEAR(piece->seconds(), 1.5f, 0.25f);
        const std::vector<float> samples = app::render(*piece, rate);
        ASSERT_EQ(samples.size(),
                  static_cast<std::size_t>(std::lround((piece->seconds() + app::ring_out) * rate)));
        float peak = 0.0f, tail = 0.0f;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            peak = std::max(peak, std::abs(samples[i]));
            if (i + rate / 20 >= samples.size()) tail = std::max(tail, std::abs(samples[i]));
        }
        EXPECT_NEAR(peak, app::piece_peak, 1e-4f);
        EXPECT_LT(tail, 1e-3f) << "the last 50 ms";
    }
    // The melody carries the pitch: where its top note lands (0.4 s .. 0.7 s) the clip crosses zero
    // more often than in its first 0.3 s for a pass, less often for a miss.
    const auto opening_and_top = [&](const char* name) {
        const auto s = app::render(*app::find_piece(name), rate);
        return std::pair{crossings(s, 0, rate * 3 / 10), crossings(s, rate * 4 / 10, rate * 7 / 10)};
    };
    const auto [win_opening, win_top] = opening_and_top("win");
    const auto [fail_opening, fail_low] = opening_and_top("fail");
    EXPECT_GT(win_top, 1.2 * win_opening);
    EXPECT_LT(fail_low, 0.9 * fail_opening);
}

} // namespace
