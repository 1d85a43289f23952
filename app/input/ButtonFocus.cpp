/*
 * Keeps track of which on-screen button has focus when the player steps between buttons by
 * direction. usable gathers the buttons that can be pressed now, current finds the focused one in
 * such a list, and ensure, move and confirm change it through focus. The state is a reference to
 * the focused button, the path of the player's last choice, and a flag saying that the focused
 * button only stands in while that choice is away.
 */
#include "app/input/ButtonFocus.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRaycast.h"

#include <algorithm>
#include <limits>

namespace app {

namespace {

engine::ScreenRect shown_rect(const engine::WidgetPlacement& placement) {
    const engine::ScreenRect r = placement.rect;
    const engine::Vec2 a = placement.apply({r.x, r.y});
    const engine::Vec2 b = placement.apply({r.x + r.width, r.y + r.height});
    // A mirrored placement can swap the corners, so they are sorted per axis: (100, 40) and (60,
    // 80) give x 60, y 40 and a size of 40 by 40.
    const engine::Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace

std::vector<ButtonFocus::Candidate> ButtonFocus::usable(engine::World& world, bool held_pads) {
    std::vector<Candidate> out;
    engine::for_each_widget(world, [&](engine::GameObject& object, const engine::WidgetPlacement& placement) {
        auto* button = object.get_component<engine::Button>();
        if (!button || button->reports_held != held_pads || !button->can_receive()) return;
        const engine::ScreenRect rect = shown_rect(placement);
        if (rect.width <= 0.0f || rect.height <= 0.0f) return;
        // A button counts only if a ray at its centre hits it, so one covered there by another
        // widget cannot take focus.
        if (engine::ui_raycast(world, rect.center()) != button) return;
        out.push_back({button, rect});
    });
    return out;
}

const ButtonFocus::Candidate* ButtonFocus::current(const std::vector<Candidate>& all) const {
    const engine::Button* focused = focused_.try_get();
    const Candidate* found = nullptr;
    for (const Candidate& c : all) {
        if (stand_in_ && c.button->game_object().path() == chosen_path_) return &c;
        if (focused && c.button == focused) found = &c;
    }
    return found;
}

engine::Button* ButtonFocus::focused() const {
    const std::vector<Candidate> all = candidates();
    const Candidate* c = current(all);
    return c ? c->button : nullptr;
}

engine::ScreenRect ButtonFocus::focused_rect() const {
    const std::vector<Candidate> all = candidates();
    const Candidate* c = current(all);
    return c ? c->rect : engine::ScreenRect{};
}

void ButtonFocus::focus(engine::Button& button, bool chosen) {
    focused_ = engine::ref_to(&button);
    stand_in_ = !chosen;
    if (chosen) chosen_path_ = button.game_object().path();
}

void ButtonFocus::confirm() {
    if (engine::Button* button = focused()) focus(*button, true);
}

// Leaves a working focus alone. Otherwise it takes the button at the chosen path, or failing that
// the one nearest the middle of the canvas. False means there is no button to focus.
bool ButtonFocus::ensure() {
    if (focused()) return true;
    const std::vector<Candidate> all = candidates();
    if (all.empty()) return false;
    const engine::Vec2 middle = world_.services().screen().canvas_size() * 0.5f;
    const Candidate* best = &all.front();
    for (const Candidate& c : all) {
        // Comparing paths, not pointers, also finds a button that was rebuilt at the same place in
        // the scene.
        if (c.button->game_object().path() == chosen_path_) {
            best = &c;
            break;
        }
        if (glm::distance(c.rect.center(), middle) < glm::distance(best->rect.center(), middle)) best = &c;
    }
    // The chosen button only hidden (still in the scene) may come back: this one stands in for it.
    // Gone with its screen, there is nothing to come back to.
    engine::GameObject* chosen = chosen_path_.empty() ? nullptr : world_.find_path(chosen_path_);
    const bool away =
        chosen && chosen->get_component<engine::Button>() && chosen != &best->button->game_object();
    focus(*best->button, !away);
    return true;
}

bool ButtonFocus::move(engine::Vec2 direction) {
    const std::vector<Candidate> all = candidates();
    const Candidate* at = current(all);
    // With nothing focused, the first press only places the focus and does not step.
    if (!at) return ensure();
    engine::Button* current = at->button;
    const engine::Vec2 dir = glm::normalize(direction);
    const engine::Vec2 from = at->rect.center();
    // Nearest ahead, with sideways distance weighing more, so a step right stays on its row.
    engine::Button* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (const Candidate& c : all) {
        if (c.button == current) continue;
        const engine::Vec2 to = c.rect.center() - from;
        const float ahead = glm::dot(to, dir);
        // Skips buttons behind, level with, or no more than one unit ahead of the current one.
        if (ahead <= 1.0f) continue;
        const float aside = std::abs(to.x * dir.y - to.y * dir.x);
        // A button 100 ahead in line scores 100 and beats one 60 ahead but 30 aside, which scores
        // 120.
        const float score = ahead + 2.0f * aside;
        if (score < best_score) {
            best_score = score;
            best = c.button;
        }
    }
    // Pressing toward nothing still makes the button the player stands on their choice.
    focus(best ? *best : *current, true);
    return true;
}

} // namespace app
