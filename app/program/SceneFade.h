#pragma once

namespace app {

// The window's scene change through black: the last frame of the scene that was left darkens while
// the world waits (the new scene is in, but not a frame of it has run), then the new scene comes up
// out of black while it plays. It runs on the real clock, so a paused game fades all the same, and
// it lives only in the window: headless runs and screenshots keep their frame-exact timing.
class SceneFade {
public:
    static constexpr float kOutSeconds = 0.2f;
    static constexpr float kInSeconds = 0.3f;

    // The world switched scenes in the frame just drawn.
    void scene_switched();
    void advance(float real_seconds);
    // The world waits, and taps wait with it: at most kOutSeconds after each switch.
    bool holding() const { return phase_ == Phase::Out; }
    // How much black covers the picture, from 0 to 1.
    float black() const;

private:
    enum class Phase { None, Out, In };
    Phase phase_ = Phase::None;
    float t_ = 0.0f;
};

} // namespace app
