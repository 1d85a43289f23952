/*
 * Finds the buttons a click would reach, and turns canvas points, keys, wheel turns and loss of
 * focus into SDL events. The events go straight to the input mapper with the window's size and
 * never pass through SDL's queue. Pointer calls map the canvas point to the window and round it;
 * the held flag and last point kept here make presses and releases alternate and give each motion
 * its distance.
 */
#include "tests/soak/WindowInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/ui/UiRaycast.h"

#include <SDL.h>

#include <cmath>

namespace soak {

std::vector<Clickable> clickable_buttons(engine::World& world) {
    std::vector<std::pair<engine::Button*, engine::Vec2>> candidates;
    engine::for_each_widget(world, [&](engine::GameObject& object, const engine::WidgetPlacement& placement) {
        auto* button = object.get_component<engine::Button>();
        if (!button || !button->can_receive()) return;
        // The rect's centre is taken through the placement, because the bounds check and the
        // raycast below both work in canvas units.
        candidates.emplace_back(button, placement.apply(placement.rect.center()));
    });
    // The raycast walks the widgets itself, so it runs after the walk above has finished.
    std::vector<Clickable> out;
    for (const auto& [button, point] : candidates) {
        // The far edges are excluded: x 0 is on the canvas, x equal to kCanvasWidth is not.
        const bool on_canvas = point.x >= 0.0f && point.x < engine::kCanvasWidth && point.y >= 0.0f &&
                               point.y < engine::kCanvasHeight;
        if (on_canvas && engine::ui_raycast(world, point) == button)
            out.push_back({button, point, button->game_object().name()});
    }
    return out;
}

// Returns a pointer into the list, valid only while the list lives and is unchanged. Of several
// buttons with one name, the first in draw order wins.
const Clickable* find_clickable(const std::vector<Clickable>& list, const std::string& name) {
    for (const Clickable& c : list)
        if (c.name == name) return &c;
    return nullptr;
}

WindowInput::WindowInput(engine::World& world, app::InputListener* listener, int window_w, int window_h)
    : mapper_(world, listener), window_w_(window_w), window_h_(window_h) {}

engine::Vec2 WindowInput::to_window(engine::Vec2 canvas) const {
    return engine::CanvasMapping::fit(window_w_, window_h_).to_window(canvas);
}

void WindowInput::send_button(bool down, engine::Vec2 canvas) {
    const engine::Vec2 w = to_window(canvas);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Sint32>(std::lround(w.x));
    e.button.y = static_cast<Sint32>(std::lround(w.y));
    mapper_.handle(e, window_w_, window_h_);
    pointer_held_ = down;
    pointer_ = canvas;
}

void WindowInput::pointer_down(engine::Vec2 canvas) {
    if (pointer_held_) return;
    // Moves there first, so the pointer has arrived before the button event, as with a real mouse.
    pointer_move(canvas);
    send_button(true, canvas);
}

void WindowInput::pointer_move(engine::Vec2 canvas) {
    const engine::Vec2 w = to_window(canvas);
    // pointer_ still holds the previous point here; the relative motion needs it before it is
    // overwritten below.
    const engine::Vec2 from = to_window(pointer_);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.x = static_cast<Sint32>(std::lround(w.x));
    e.motion.y = static_cast<Sint32>(std::lround(w.y));
    e.motion.xrel = static_cast<Sint32>(std::lround(w.x - from.x));
    e.motion.yrel = static_cast<Sint32>(std::lround(w.y - from.y));
    mapper_.handle(e, window_w_, window_h_);
    pointer_ = canvas;
}

void WindowInput::pointer_up(engine::Vec2 canvas) {
    if (!pointer_held_) return;
    pointer_move(canvas);
    send_button(false, canvas);
}

void WindowInput::key(int scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = 0;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    mapper_.handle(e, window_w_, window_h_);
}

void WindowInput::wheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // The whole count is rounded while preciseY keeps the fraction: 0.25 notches gives y 0 and
    // preciseY 0.25.
    e.wheel.y = static_cast<Sint32>(std::lround(notches));
    e.wheel.preciseY = notches;
    mapper_.handle(e, window_w_, window_h_);
}

void WindowInput::focus_lost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    mapper_.handle(e, window_w_, window_h_);
}

} // namespace soak
