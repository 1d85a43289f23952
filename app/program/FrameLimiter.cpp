#include "app/program/FrameLimiter.h"

namespace app {

namespace {

// A frame later than this behind its deadline is a stall (a drag of the window, a breakpoint), not a
// slow frame to make up for.
constexpr double kStallPeriods = 2.0;
// Frames averaged before deciding the swap does not wait, and how much shorter than the period they
// must be on average.
constexpr int kObservedFrames = 60;
constexpr double kFastShare = 0.6;

} // namespace

FrameLimiter::FrameLimiter(double display_hz, bool active)
    : period_(1.0 / (display_hz > 0.0 ? display_hz : 60.0)), active_(active) {}

double FrameLimiter::wait_after_frame(double now) {
    if (!active_) return 0.0;
    if (next_ < 0.0 || now - next_ > kStallPeriods * period_) next_ = now;
    next_ += period_;
    return next_ > now ? next_ - now : 0.0;
}

void FrameLimiter::observe_frame(double seconds) {
    if (active_ || observed_ >= kObservedFrames) return;
    observed_seconds_ += seconds;
    if (++observed_ == kObservedFrames) active_ = observed_seconds_ / kObservedFrames < kFastShare * period_;
}

} // namespace app
