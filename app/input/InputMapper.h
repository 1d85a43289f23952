#pragma once

#include "app/input/ButtonFocus.h"
#include "app/input/InputListener.h"
#include "app/input/StickHold.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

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
// The desktop's habits: Escape pauses a level (it taps the HUD's usable "Pause", or "Resume" when the
// pause panel is up) and elsewhere taps a usable "Back", or on the main menu its "Quit" (which asks
// whether to quit); losing the window's focus pauses a level;
// F11 asks the window to toggle fullscreen. A gamepad plays too: its left stick drives the same axes
// as the keys, A (and Enter) taps the focused button, the d-pad moves the focus, B is Escape. The arrow
// keys move the focus as well where they steer nothing: not on the character screen, whose carousel
// they turn, and in a level only while it stands paused. The stick, pushed to a side, also holds the
// on-screen pad on that side (a level's walk buttons), which a focus cannot.
//
// Window sizes are in the units of the events' coordinates (SDL_GetWindowSize, not the drawable size);
// the canvas is fitted to them as the renderer fits it to the drawable.
class InputMapper {
public:
    // How far one notch of the wheel moves "Mouse ScrollWheel" within a frame.
    static constexpr float kWheelStep = 0.1f;

    // The stick's rest: inside it the stick counts as centred.
    static constexpr float kStickDeadZone = 0.25f;
    // Stick values are kept in steps this big, so a held stick is one value, not a stream of them.
    static constexpr float kStickStep = 0.05f;

    InputMapper(engine::World& world, InputListener* listener);
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    // Between frames, for each event the window polled.
    void handle(const SDL_Event& e, int window_w, int window_h);
    // After the world's step that read this frame's input: the wheel and the drag are per frame.
    void end_frame();

    // The button the held pointer went down on while it is still over it, if it can be clicked: the
    // one the renderer draws pressed.
    const engine::Button* pressed_button() const;
    // Canvas units the held pointer moved this frame, for views the player steers by dragging.
    engine::Vec2 drag_delta() const { return drag_; }

    // The button the pad or the keys act on, while the player is steering by them (the mouse hides
    // it again), for the renderer to highlight.
    const engine::Button* focused_button() const;
    engine::ScreenRect focused_rect() const { return focus_.focused_rect(); }
    // A gamepad was the last thing used: the window hides the mouse cursor.
    bool pad_in_use() const { return pad_in_use_; }
    // F11 went down since the last call.
    bool take_fullscreen_request();
    // Escape's meaning; true when it tapped something.
    bool escape();

private:
    enum HeldKey { kLeft, kRight, kUp, kDown, kA, kD, kW, kS, kHeldKeyCount };
    enum class FocusKeys { Move, Steer };

    engine::Vec2 canvas_point(float x, float y, int window_w, int window_h) const;
    void pointer_down(engine::Vec2 canvas);
    void pointer_moved(engine::Vec2 canvas);
    void pointer_up(engine::Vec2 canvas);
    void key_changed(int scancode, bool down, bool repeat);
    void release_keys();
    void update_axis(const char* name, float value, float& current);
    void update_axes();
    void set_wheel(float value);
    void pad_added(int device);
    void pad_removed(int instance);
    void pad_axis(int axis, float raw);
    void pad_button(int button);
    void move_focus(engine::Vec2 direction);
    void activate_focus();
    bool tap_named(const std::string& name);
    bool tap(engine::Button& button);
    FocusKeys arrows_mean() const;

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
    engine::Vec2 stick_{0.0f}; // x right, y up, like the axes
    ButtonFocus focus_;
    StickHold stick_hold_;
    bool focus_shown_ = false;
    bool pad_in_use_ = false;
    bool fullscreen_requested_ = false;
    std::vector<_SDL_GameController*> pads_;
};

} // namespace app
