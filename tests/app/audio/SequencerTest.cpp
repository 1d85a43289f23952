#include "app/audio/Sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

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

} // namespace
