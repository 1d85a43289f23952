#pragma once

#include "app/input/InputMapper.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class World;
} // namespace engine

namespace soak {

// A button a player could click right now: active, enabled, interactable and the first thing a click
// at `point` reaches (nothing drawn over it there).
struct Clickable {
    engine::Button* button = nullptr;
    engine::Vec2 point{0.0f}; // canvas units
    std::string name;
};

// Every clickable button, in draw order. Each is probed at its centre, the way a thumb aims.
std::vector<Clickable> clickable_buttons(engine::World& world);
// The clickable button with this object name, or nullptr.
const Clickable* find_clickable(const std::vector<Clickable>& list, const std::string& name);

// The window as the soak plays it: it makes the SDL events a real window would deliver and hands them
// to the same InputMapper the window uses, so a tap goes through the UI raycast, a held pad is pressed
// and released, keys drive the axes and the wheel scrolls. Points are given on the canvas and sent in
// window units of a window of the chosen size.
class WindowInput {
public:
    WindowInput(engine::World& world, app::InputListener* listener, int window_w, int window_h);

    void pointer_down(engine::Vec2 canvas);
    void pointer_move(engine::Vec2 canvas);
    void pointer_up(engine::Vec2 canvas);
    // Scancodes of the keys the game answers: the arrows and WASD.
    void key(int scancode, bool down);
    void wheel(float notches);
    void focus_lost();
    // After the world's step, as the window does.
    void end_frame() { mapper_.end_frame(); }

    bool pointer_held() const { return pointer_held_; }
    engine::Vec2 pointer() const { return pointer_; }

private:
    void send_button(bool down, engine::Vec2 canvas);
    engine::Vec2 to_window(engine::Vec2 canvas) const;

    app::InputMapper mapper_;
    int window_w_;
    int window_h_;
    bool pointer_held_ = false;
    engine::Vec2 pointer_{640.0f, 360.0f};
};

} // namespace soak
