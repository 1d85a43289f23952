#include "app/render/Environment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace app {
namespace {

// The sky's polynomial stands in for the exact gradient wherever the sun is out of view, so the two
// must not part by more than a step in 255 anywhere from the horizon to the zenith.
TEST(EnvironmentTest, SkyCurveFollowsTheGradientWithinOneStep) {
    const auto curve = environment::sky_curve();
    const engine::Vec3 horizon = environment::to_linear(environment::srgb(environment::kHorizon));
    const engine::Vec3 zenith = environment::to_linear(environment::srgb(environment::kZenith));
    for (int k = 0; k <= 1000; ++k) {
        const float t = static_cast<float>(k) / 1000.0f;
        const engine::Vec3 exact = environment::to_srgb(horizon + (zenith - horizon) * t);
        engine::Vec3 fitted = curve.back();
        for (int i = environment::kSkyCurveTerms - 2; i >= 0; --i)
            fitted = fitted * t + curve[static_cast<std::size_t>(i)];
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(fitted[c] - exact[c]) * 255.0f, 1.0f) << "t " << t << ", channel " << c;
    }
}

} // namespace
} // namespace app
