#include "app/program/FrameLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// The boot splash fills its bar by one step a frame: a hundred frames.
constexpr int kSplashFrames = 100;

struct Display {
    double hz;
    double draw_seconds; // what a frame costs before its swap
    bool vsync;          // the swap waits for the display's next refresh
};

// Plays `frames` frames the way the window's loop does, on a simulated clock, and returns the seconds
// they took.
double seconds_for(int frames, const Display& display, FrameLimiter& limiter) {
    const double period = 1.0 / display.hz;
    double now = 0.0;
    double last = now;
    for (int i = 0; i < frames; ++i) {
        now += display.draw_seconds;
        if (display.vsync) now = std::ceil(now / period - 1e-9) * period;
        limiter.observe_frame(now - last);
        last = now;
        now += limiter.wait_after_frame(now);
    }
    return now;
}

class FrameLimiterTest : public testing::TestWithParam<Display> {};

TEST_P(FrameLimiterTest, TheSplashTakesTheSameSecondsWithAndWithoutVsync) {
    const Display display = GetParam();
    Display with = display, without = display;
    with.vsync = true;
    without.vsync = false;
    // The window turns the limiter on when the driver has no vsync to give.
    FrameLimiter synced(display.hz, false);
    FrameLimiter limited(display.hz, true);
    const double period = 1.0 / display.hz;
    const double synced_seconds = seconds_for(kSplashFrames, with, synced);
    const double limited_seconds = seconds_for(kSplashFrames, without, limited);
    EXPECT_NEAR(limited_seconds, synced_seconds, 1.5 * period);
    EXPECT_NEAR(limited_seconds, kSplashFrames * period, 1.5 * period);
    EXPECT_FALSE(synced.active()) << "a swap that waits needs no limiter";
}

TEST_P(FrameLimiterTest, ADriverThatClaimsVsyncButDoesNotWaitIsCaught) {
    Display display = GetParam();
    display.vsync = false;
    // A frame that costs most of the period looks like a slow machine, not a missing vsync.
    display.draw_seconds = std::min(display.draw_seconds, 0.2 / display.hz);
    FrameLimiter limiter(display.hz, false);
    // The first frames run unpaced until the limiter has seen enough of them; then the schedule holds.
    const double warm_up = seconds_for(60, display, limiter);
    ASSERT_TRUE(limiter.active());
    const double paced = seconds_for(kSplashFrames, display, limiter) - warm_up;
    EXPECT_GE(warm_up, 0.0);
    const double period = 1.0 / display.hz;
    EXPECT_NEAR(paced, kSplashFrames * period, 2.0 * period);
}

INSTANTIATE_TEST_SUITE_P(Displays, FrameLimiterTest,
                         testing::Values(Display{60.0, 0.001, false}, Display{60.0, 0.012, false},
                                         Display{144.0, 0.002, false}, Display{75.0, 0.0005, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(FrameLimiterTest, WithoutItAFastMachineRushesTheSplash) {
    FrameLimiter off(60.0, false);
    FrameLimiter on(60.0, true);
    const Display fast{60.0, 0.001, false};
    // Only the first frames count, before an inactive limiter would catch on.
    EXPECT_LT(seconds_for(50, fast, off), 0.1);
    EXPECT_GT(seconds_for(50, fast, on), 0.8);
}

TEST(FrameLimiterTest, AStallStartsAFreshScheduleInsteadOfRushing) {
    FrameLimiter limiter(60.0, true);
    const double period = limiter.period();
    double now = 0.0;
    now += limiter.wait_after_frame(now);
    now += 1.0; // the window was dragged for a second
    EXPECT_NEAR(limiter.wait_after_frame(now), period, 1e-9);
    now += period;
    EXPECT_NEAR(limiter.wait_after_frame(now), period, 1e-9);
}

TEST(FrameLimiterTest, AnUnknownRateIsPacedAtSixtyHertz) {
    EXPECT_NEAR(FrameLimiter(0.0, true).period(), 1.0 / 60.0, 1e-12);
    EXPECT_NEAR(FrameLimiter(-5.0, true).period(), 1.0 / 60.0, 1e-12);
}

} // namespace
} // namespace app
