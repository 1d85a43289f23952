#pragma once

#include "app/input/InputMapper.h"
#include "app/program/SceneFade.h"

#include <functional>

union SDL_Event;

namespace engine {
class World;
}

namespace app {

class SessionRecorder;

// The window's play as the game sees it: the events a frame polled, then the frame's real time. It
// holds the input mapper and the scene fade, and tells the recorder of each frame the world steps,
// with the frame time it steps, so that a recording replays the very frames the window ran. Kept
// apart from the SDL window and its drawing so that a test plays a session through the same path.
class WindowPlay {
public:
    // A longer frame would step physics and timers through whatever the stall hid.
    static constexpr float kMaxFrame = 0.1f;

    enum class Frame {
        Held,     // the fade held the world: nothing stepped, nothing recorded
        Stepped,  // the world ran a frame
        Switched, // and switched scenes in it: the fade has begun with the frame just drawn
    };

    // `recorder` may be null; it must outlive this.
    WindowPlay(engine::World& world, SessionRecorder* recorder);

    // Each event the window polled, in window units. While the fade holds the world, what would
    // start an action waits (is dropped); what ends one goes on.
    void handle(const SDL_Event& event, int window_w, int window_h);
    // One frame of `real_seconds` on the real clock; `draw` draws the world inside the step.
    Frame frame(float real_seconds, const std::function<void()>& draw = {});

    InputMapper& input() { return input_; }
    const InputMapper& input() const { return input_; }
    const SceneFade& fade() const { return fade_; }

private:
    engine::World& world_;
    SessionRecorder* recorder_;
    SceneFade fade_;
    InputMapper input_;
};

} // namespace app
