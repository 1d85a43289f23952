#pragma once

#include <cstdint>

namespace engine {

// Frame time as the behaviours see it. The global scale is the game's pause: at 0 scaled time stands
// still, while unscaled time (menus, sounds) runs on.
class Time {
public:
    float scale() const { return scale_; }
    // Ignored while time is held running.
    void set_scale(float scale) {
        if (!held_) scale_ = scale < 0.0f ? 0.0f : scale;
    }
    // A scene on its way out runs at scale 1 until the next one arrives: a pause, a tutorial or a
    // result panel that would freeze it meanwhile could hold the way out for good. The scene manager
    // lets go at the switch.
    void hold_running() {
        scale_ = 1.0f;
        held_ = true;
    }
    void release() { held_ = false; }
    bool is_held_running() const { return held_; }
    // A full-screen ad holds the game's time while it is up: scaled and unscaled time stand still
    // alike (a title card or a fade timed on the unscaled clock waits too), so what it covered begins
    // when it closes. The scale the game set is kept for then. The ad itself runs on the real clock.
    void hold_still(bool held) { held_still_ = held; }
    bool is_held_still() const { return held_still_; }
    float delta() const { return delta_; }
    float unscaled_delta() const { return unscaled_delta_; }
    double elapsed() const { return elapsed_; }
    double unscaled_elapsed() const { return unscaled_elapsed_; }
    // Every frame's time, held or not: what goes on while the game's time stands (an ad's own clock).
    double real_elapsed() const { return real_elapsed_; }
    std::uint64_t frame() const { return frame_; }

    // Called by the world at the start of each frame.
    void advance(float unscaled_dt) {
        ++frame_;
        real_elapsed_ += unscaled_dt;
        if (held_still_) unscaled_dt = 0.0f;
        unscaled_delta_ = unscaled_dt;
        delta_ = unscaled_dt * scale_;
        elapsed_ += delta_;
        unscaled_elapsed_ += unscaled_dt;
    }

private:
    float scale_ = 1.0f;
    bool held_ = false;
    bool held_still_ = false;
    float delta_ = 0.0f;
    float unscaled_delta_ = 0.0f;
    double elapsed_ = 0.0;
    double unscaled_elapsed_ = 0.0;
    double real_elapsed_ = 0.0;
    std::uint64_t frame_ = 0;
};

} // namespace engine
