#pragma once

namespace app {

// Paces frames at the display's rate where the swap does not wait for the display (no vsync), so
// what counts frames, like the splash's bar, runs at the same speed on every machine. It keeps a
// schedule of frame deadlines rather than sleeping a fixed time after each frame, so the time spent
// drawing does not add up into a slower rate; a frame that overran starts a fresh schedule instead of
// rushing to catch up.
class FrameLimiter {
public:
    // `display_hz` of 0 or less (unknown) paces at 60 Hz. An inactive limiter never waits.
    FrameLimiter(double display_hz, bool active);

    bool active() const { return active_; }
    double period() const { return period_; }

    // At the end of a frame, at `now` (seconds on a steady clock): how long to wait before the next.
    double wait_after_frame(double now);
    // A driver may say it waits for the display and not do it: a run of frames clearly shorter than
    // the display's period turns the limiter on.
    void observe_frame(double seconds);

private:
    double period_;
    bool active_;
    int observed_ = 0;
    double observed_seconds_ = 0.0;
    double next_ = -1.0; // the next deadline, before the first frame: none
};

} // namespace app
