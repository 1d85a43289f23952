/*
 * Translates SDL events into changes of the world's input and clicks on its buttons. handle()
 * sorts events by device. Mouse and finger share one pointer, whose press runs through
 * pointer_down(), pointer_moved() and pointer_up(); keys and stick meet in update_axes(), which
 * passes on changed values alone. Taps made without the pointer (Enter, Escape, pad buttons, lost
 * window focus) end in tap(). The wheel and drag build up over a frame until end_frame() clears
 * them.
 */
#include "app/input/InputMapper.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/ui/AdPlaceholder.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/ui/UiRaycast.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The scene whose carousel the arrow keys turn.
constexpr const char* kCarouselScene = "Character_Selection";
// In this scene the arrows steer while time runs; see arrows_mean().
constexpr const char* kLevelScene = "Gameplay";

} // namespace

InputMapper::InputMapper(engine::World& world, InputListener* listener)
    : world_(world), listener_(listener), focus_(world), stick_hold_(world, listener) {}

// Closes the pads still open; pad_removed() has already closed and dropped those unplugged
// earlier.
InputMapper::~InputMapper() {
    for (SDL_GameController* pad : pads_)
        SDL_GameControllerClose(pad);
}

engine::Vec2 InputMapper::canvas_point(float x, float y, int window_w, int window_h) const {
    // A window with no area (minimised) cannot place the pointer; it stays where it was.
    if (window_w <= 0 || window_h <= 0) return position_;
    return engine::CanvasMapping::fit(window_w, window_h).to_canvas({x, y});
}

void InputMapper::handle(const SDL_Event& e, int window_w, int window_h) {
    // SDL gives finger positions as fractions of the window, so they are scaled to window units
    // first: x = 0.5 in a window 800 wide becomes 400.
    const auto finger_point = [&](const SDL_TouchFingerEvent& f) {
        return canvas_point(f.x * static_cast<float>(window_w), f.y * static_cast<float>(window_h), window_w,
                            window_h);
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // While a finger is the pointer the mouse is ignored, so a mouse button going up cannot
        // end the finger's press.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_) return;
        const engine::Vec2 p =
            canvas_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y), window_w, window_h);
        return e.type == SDL_MOUSEBUTTONDOWN ? pointer_down(p) : pointer_up(p);
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) return;
        // The mouse is back in the player's hand: no cursor hidden, no focus shown.
        pad_in_use_ = false;
        focus_shown_ = false;
        return pointer_moved(
            canvas_point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), window_w, window_h));
    case SDL_FINGERDOWN:
        if (held_) return; // a second finger, or the mouse already has the pointer
        // Set only for the finger that gets the pointer; the motion and up events of a refused
        // finger match no id and are dropped.
        finger_ = e.tfinger.fingerId;
        return pointer_down(finger_point(e.tfinger));
    case SDL_FINGERMOTION:
        if (finger_ == e.tfinger.fingerId) pointer_moved(finger_point(e.tfinger));
        return;
    case SDL_FINGERUP:
        if (finger_ != e.tfinger.fingerId) return;
        finger_.reset();
        return pointer_up(finger_point(e.tfinger));
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return key_changed(e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0);
    case SDL_MOUSEWHEEL: {
        // SDL reports a flipped wheel with its sign reversed; negating it gives the same direction
        // on either setting.
        const float notches =
            e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
        // Notches add up within a frame and set_wheel() clamps the sum: three notches from rest
        // give 0.3, twelve stop at 1.
        return set_wheel(wheel_ + notches * kWheelStep);
    }
    case SDL_WINDOWEVENT:
        // The key-up events of keys held while the window loses focus go elsewhere; a level left
        // running behind another window would play itself out.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys are released first, so the axes are back to the stick's values before the
            // pause. Only "Pause" is tried, not escape(), which could go on to tap "Resume" or
            // "Quit".
            release_keys();
            tap_named("Pause");
        }
        return;
    case SDL_CONTROLLERDEVICEADDED:
        return pad_added(e.cdevice.which);
    case SDL_CONTROLLERDEVICEREMOVED:
        return pad_removed(e.cdevice.which);
    case SDL_CONTROLLERAXISMOTION:
        // SDL's axis values run from -32768 to 32767, so the far end gives slightly less than -1;
        // pad_axis() clamps it.
        return pad_axis(e.caxis.axis, static_cast<float>(e.caxis.value) / 32767.0f);
    case SDL_CONTROLLERBUTTONDOWN:
        return pad_button(e.cbutton.button);
    default:
        return;
    }
}

void InputMapper::pointer_down(engine::Vec2 canvas) {
    if (held_) return;
    held_ = true;
    position_ = canvas;
    world_.input().set_pointer_position(canvas);
    world_.input().set_pointer(true);
    if (listener_) listener_->pointer(true);

    engine::Button* button = engine::ui_raycast(world_, canvas);
    // A button out of reach is dropped here, so the pointer counts as down on nothing and the
    // later up clicks nothing.
    if (button && !engine::within_reach_of_taps(button->game_object())) button = nullptr;
    down_on_ = engine::ref_to(button);
    over_down_button_ = button != nullptr;
    if (!button || !button->reports_held) return;
    bool pressed = false;
    // Copied before the press, so telling the listener needs nothing from the button once its
    // handler has run.
    const std::string path = button->game_object().path();
    world_.guarded(*button, "press", [&] { pressed = button->press(); });
    if (!pressed) return;
    // Remembered apart from down_on_, and only when the press took, so pointer_up() releases
    // exactly what was pressed.
    holding_ = engine::ref_to(button);
    if (listener_) listener_->pressed(path);
}

void InputMapper::pointer_moved(engine::Vec2 canvas) {
    // Must come before position_ is overwritten. Moves within a frame add up: from (10, 5) through
    // (13, 5) to (14, 7) gives a drag of (4, 2).
    if (held_) drag_ += canvas - position_;
    position_ = canvas;
    world_.input().set_pointer_position(canvas);
    // Sliding off the button or under another one ends its pressed look, and sliding back restores
    // it; down_on_ itself stays until the up.
    if (held_ && !down_on_.empty())
        over_down_button_ = engine::ui_raycast(world_, canvas) == down_on_.try_get();
}

void InputMapper::pointer_up(engine::Vec2 canvas) {
    if (!held_) return;
    held_ = false;
    position_ = canvas;
    world_.input().set_pointer_position(canvas);

    // Released wherever the pointer ends, so sliding off a pad does not leave it pressed.
    if (engine::Button* pad = holding_.try_get()) {
        bool released = false;
        const std::string path = pad->game_object().path();
        world_.guarded(*pad, "release", [&] { released = pad->release(); });
        if (released && listener_) listener_->released(path);
    }
    holding_ = {};
    engine::Button* button = down_on_.try_get();
    // Cleared whether or not a click follows, so nothing of this press carries into the next.
    down_on_ = {};
    over_down_button_ = false;
    // The raycast is made anew because the release above may have changed what is on top. A held
    // pad comes through here as well, and counts as tapped only if click() returns true.
    if (button && engine::ui_raycast(world_, canvas) == button &&
        engine::within_reach_of_taps(button->game_object())) {
        bool clicked = false;
        const std::string path = button->game_object().path();
        world_.guarded(*button, "click", [&] { clicked = button->click(); });
        if (clicked && listener_) listener_->tapped(path);
    }

    // The pointer goes up last, so the listener hears released, then tapped, then the pointer's
    // up.
    world_.input().set_pointer(false);
    if (listener_) listener_->pointer(false);
}

void InputMapper::key_changed(int scancode, bool down, bool repeat) {
    struct Binding {
        SDL_Scancode scancode;
        HeldKey held;
        const char* key_name; // the arrows are also keys the carousel steps by
        engine::Key key;
    };
    static constexpr Binding kBindings[] = {
        {SDL_SCANCODE_LEFT, kLeft, "Left", engine::Key::Left},
        {SDL_SCANCODE_RIGHT, kRight, "Right", engine::Key::Right},
        {SDL_SCANCODE_UP, kUp, "Up", engine::Key::Up},
        {SDL_SCANCODE_DOWN, kDown, "Down", engine::Key::Down},
        {SDL_SCANCODE_A, kA, nullptr, {}},
        {SDL_SCANCODE_D, kD, nullptr, {}},
        {SDL_SCANCODE_W, kW, nullptr, {}},
        {SDL_SCANCODE_S, kS, nullptr, {}},
    };
    // Held keys repeat; the game wants each press once.
    if (repeat) return;
    // Escape, F11 and Enter act on the down alone; their up finds no binding in the table and is
    // dropped.
    if (down && scancode == SDL_SCANCODE_ESCAPE) {
        escape();
        return;
    }
    if (down && scancode == SDL_SCANCODE_F11) {
        fullscreen_requested_ = true;
        return;
    }
    if (down && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)) {
        activate_focus();
        return;
    }
    const auto* binding = std::find_if(std::begin(kBindings), std::end(kBindings),
                                       [&](const Binding& b) { return b.scancode == scancode; });
    if (binding == std::end(kBindings)) return;
    // Kept for downs and ups alike, since update_axes() works from which keys are held, not from
    // single events.
    keys_[binding->held] = down;
    if (down && binding->key_name) {
        world_.input().press_key(binding->key);
        if (listener_) listener_->key(binding->key_name);
        if (arrows_mean() == FocusKeys::Move) {
            // Indexed by HeldKey, whose first four values are left, right, up and down. Only the
            // arrows have a key_name, so the index stays below 4.
            static constexpr engine::Vec2 kArrowDirections[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            move_focus(kArrowDirections[binding->held]);
        }
    }
    // Also runs when an arrow has just moved the focus, so the axes follow the held keys in both
    // meanings.
    update_axes();
}

// A level counts as paused when its time scale is 0: at scale 1 the arrows steer, at 0 they move
// the focus. Scenes other than these two get Move.
InputMapper::FocusKeys InputMapper::arrows_mean() const {
    const std::string& scene = world_.scenes().active_scene();
    if (scene == kCarouselScene) return FocusKeys::Steer;
    if (scene == kLevelScene && world_.time().scale() > 0.0f) return FocusKeys::Steer;
    return FocusKeys::Move;
}

void InputMapper::pad_added(int device) {
    if (!SDL_IsGameController(device)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(device)) pads_.push_back(pad);
}

void InputMapper::pad_removed(int instance) {
    // SDL names an added pad by device index but a removed one by instance id, so the open pad is
    // looked up by that id. If the lookup gives null, it matches nothing in pads_ and the method
    // returns.
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(instance);
    const auto it = std::find(pads_.begin(), pads_.end(), pad);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(pad);
    pads_.erase(it);
    // A pad pulled out mid-aim must not keep steering.
    stick_ = {0.0f, 0.0f};
    update_axes();
}

void InputMapper::pad_axis(int axis, float raw) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    const float v = std::clamp(raw, -1.0f, 1.0f);
    // Measured from the dead zone's edge, so the value starts near 0 instead of jumping to 0.25,
    // and still reaches 1. A raw 0.5 gives 0.25 / 0.75 = 0.33, which rounds to 7 steps, or 0.35;
    // copysign() then restores the side, so -0.5 gives -0.35.
    const float beyond = std::max(0.0f, std::abs(v) - kStickDeadZone) / (1.0f - kStickDeadZone);
    const float value = std::copysign(std::round(beyond / kStickStep) * kStickStep, v);
    // The pad's y runs down, the game's "Vertical" up.
    float& slot = axis == SDL_CONTROLLER_AXIS_LEFTX ? stick_.x : stick_.y;
    const float game_value = axis == SDL_CONTROLLER_AXIS_LEFTX ? value : -value;
    // A stick resting inside the dead zone gives 0 here, so its jitter does not hide the mouse
    // cursor.
    if (game_value != 0.0f) pad_in_use_ = true;
    slot = game_value == 0.0f ? 0.0f : game_value; // no negative zero in a recorded line
    update_axes();
}

void InputMapper::pad_button(int button) {
    // Set for buttons that do nothing below as well: touching the pad is enough to hide the
    // cursor.
    pad_in_use_ = true;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return move_focus({-1.0f, 0.0f});
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return move_focus({1.0f, 0.0f});
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return move_focus({0.0f, -1.0f});
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return move_focus({0.0f, 1.0f});
    case SDL_CONTROLLER_BUTTON_A:
        return activate_focus();
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
        escape();
        return;
    default:
        return;
    }
}

void InputMapper::move_focus(engine::Vec2 direction) {
    // The first press only shows where the focus is.
    if (focus_shown_ && focus_.focused())
        focus_.move(direction);
    else
        focus_.ensure();
    // The focus stays on show until the mouse moves.
    focus_shown_ = true;
}

void InputMapper::activate_focus() {
    // A hidden focus counts as none, so the first Enter or A only brings it up and does not tap a
    // button the player has not seen marked.
    engine::Button* button = focus_shown_ ? focus_.focused() : nullptr;
    focus_shown_ = true;
    if (!button) {
        focus_.ensure();
        return;
    }
    // The player's choice from now on; before the tap, which may hide it (a shoot button does).
    focus_.confirm();
    tap(*button);
}

// Each name is tried only if the ones before it were not clicked, so one call makes at most one
// click that takes.
bool InputMapper::escape() {
    // Last the main menu's Quit, which asks first; the question's own Back comes before it.
    return tap_named("Pause") || tap_named("Resume") || tap_named("Back") || tap_named("Quit");
}

bool InputMapper::tap_named(const std::string& name) {
    // The topmost of them: the one a player sees.
    const std::vector<ButtonFocus::Candidate> all = focus_.candidates();
    // The search ends at the first match from the back, even if its tap fails; a lower button of
    // the same name is not tried.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->button->game_object().name() == name) return tap(*it->button);
    return false;
}

// Clicks without touching the world's pointer or the held state, so it can happen during a pointer
// press. The listener hears of it only if click() returned true.
bool InputMapper::tap(engine::Button& button) {
    if (!engine::within_reach_of_taps(button.game_object())) return false;
    bool clicked = false;
    const std::string path = button.game_object().path();
    world_.guarded(button, "click", [&] { clicked = button.click(); });
    if (clicked && listener_) listener_->tapped(path);
    return clicked;
}

// Reading clears the request, so several F11 presses between two calls count as one.
bool InputMapper::take_fullscreen_request() {
    const bool requested = fullscreen_requested_;
    fullscreen_requested_ = false;
    return requested;
}

const engine::Button* InputMapper::focused_button() const {
    return focus_shown_ ? focus_.focused() : nullptr;
}

// Goes through update_axes(), so the game and the listener hear the axes change; a stick still
// pushed keeps steering.
void InputMapper::release_keys() {
    keys_.fill(false);
    update_axes();
}

// `current` is the member holding the last value sent. An equal value is dropped, so a held key or
// steady stick is sent and recorded once.
void InputMapper::update_axis(const char* name, float value, float& current) {
    if (value == current) return;
    current = value;
    world_.input().set_axis(name, value);
    if (listener_) listener_->axis(name, value);
}

void InputMapper::update_axes() {
    // Two keys for the same side still give 1, and opposite sides cancel: Left with D gives 0,
    // which lets the stick's value through.
    const auto either = [&](HeldKey a, HeldKey b) { return keys_[a] || keys_[b] ? 1.0f : 0.0f; };
    // Keys held win over the stick; either alone steers.
    const auto with_stick = [](float keys, float stick) { return keys != 0.0f ? keys : stick; };
    update_axis("Horizontal", with_stick(either(kRight, kD) - either(kLeft, kA), stick_.x), horizontal_);
    update_axis("Vertical", with_stick(either(kUp, kW) - either(kDown, kS), stick_.y), vertical_);
    // Given the stick alone, so held keys do not press the on-screen pads.
    stick_hold_.update(stick_.x);
}

void InputMapper::set_wheel(float value) {
    update_axis("Mouse ScrollWheel", std::clamp(value, -1.0f, 1.0f), wheel_);
}

void InputMapper::end_frame() {
    drag_ = {0.0f, 0.0f};
    // In a frame without wheel movement the value is 0 already, and update_axis() sends nothing.
    set_wheel(0.0f);
    // The pads on screen change with the frame (a walk button shown, a pause panel over it).
    stick_hold_.update(stick_.x);
}

// Checked afresh at each call, because the button may have gone or stopped taking clicks while the
// pointer is held.
const engine::Button* InputMapper::pressed_button() const {
    const engine::Button* button = down_on_.try_get();
    return held_ && over_down_button_ && button && button->can_receive() ? button : nullptr;
}

} // namespace app
