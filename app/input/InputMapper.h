#pragma once

#include "app/input/InputListener.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <optional>

union SDL_Event;

namespace engine {
class Button;
class World;
} // namespace engine

namespace app {

// Turns the window's events into the game's input, the way a player expects a UI to answer: a click
// (pointer down and up on the same button) clicks the button at the up, a pad that reports being held
// is pressed at the down and released at the up, arrow keys and WASD drive the axes, the wheel scrolls.
// The mouse's left button and one finger at a time are the pointer; SDL's mouse events made up from
// touches are ignored, since the finger's own events already count. Each action that reaches the game
// is also told to the listener (the session recorder), which may be null.
//
// Window sizes are in the units of the events' coordinates (SDL_GetWindowSize, not the drawable size);
// the canvas is fitted to them as the renderer fits it to the drawable.
class InputMapper {
public:
    // How far one notch of the wheel moves "Mouse ScrollWheel" within a frame.
    static constexpr float kWheelStep = 0.1f;

    InputMapper(engine::World& world, InputListener* listener);

    // Between frames, for each event the window polled.
    void handle(const SDL_Event& e, int window_w, int window_h);
    // After the world's step that read this frame's input: the wheel and the drag are per frame.
    void end_frame();

    // The button the held pointer went down on while it is still over it, if it can be clicked: the
    // one the renderer draws pressed.
    const engine::Button* pressed_button() const;
    // Canvas units the held pointer moved this frame, for views the player steers by dragging.
    engine::Vec2 drag_delta() const { return drag_; }

private:
    enum HeldKey { kLeft, kRight, kUp, kDown, kA, kD, kW, kS, kHeldKeyCount };

    engine::Vec2 canvas_point(float x, float y, int window_w, int window_h) const;
    void pointer_down(engine::Vec2 canvas);
    void pointer_moved(engine::Vec2 canvas);
    void pointer_up(engine::Vec2 canvas);
    void key_changed(int scancode, bool down, bool repeat);
    void release_keys();
    void update_axis(const char* name, float value, float& current);
    void update_axes();
    void set_wheel(float value);

    engine::World& world_;
    InputListener* listener_;
    bool held_ = false;
    std::optional<std::int64_t> finger_; // the finger that is the pointer, while one is
    engine::Ref<engine::Button> down_on_;
    engine::Ref<engine::Button> holding_; // a pad this pointer pressed
    bool over_down_button_ = false;
    engine::Vec2 position_{0.0f};
    engine::Vec2 drag_{0.0f};
    float wheel_ = 0.0f;
    std::array<bool, kHeldKeyCount> keys_{};
    float horizontal_ = 0.0f;
    float vertical_ = 0.0f;
};

} // namespace app
