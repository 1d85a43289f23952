#include "app/input/ButtonFocus.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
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
    const engine::Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace

std::vector<ButtonFocus::Candidate> ButtonFocus::candidates() const {
    std::vector<Candidate> out;
    engine::for_each_widget(world_,
                            [&](engine::GameObject& object, const engine::WidgetPlacement& placement) {
                                auto* button = object.get_component<engine::Button>();
                                if (!button || button->reports_held || !button->can_receive()) return;
                                const engine::ScreenRect rect = shown_rect(placement);
                                if (rect.width <= 0.0f || rect.height <= 0.0f) return;
                                if (engine::ui_raycast(world_, rect.center()) != button) return;
                                out.push_back({button, rect});
                            });
    return out;
}

engine::Button* ButtonFocus::focused() const {
    engine::Button* button = focused_.try_get();
    if (!button) return nullptr;
    for (const Candidate& c : candidates())
        if (c.button == button) return button;
    return nullptr;
}

engine::ScreenRect ButtonFocus::focused_rect() const {
    const engine::Button* button = focused_.try_get();
    for (const Candidate& c : candidates())
        if (c.button == button) return c.rect;
    return {};
}

void ButtonFocus::focus(engine::Button& button) {
    focused_ = engine::ref_to(&button);
    last_path_ = button.game_object().path();
}

bool ButtonFocus::ensure() {
    if (focused()) return true;
    const std::vector<Candidate> all = candidates();
    if (all.empty()) return false;
    const engine::Vec2 middle{engine::kCanvasWidth * 0.5f, engine::kCanvasHeight * 0.5f};
    const Candidate* best = &all.front();
    for (const Candidate& c : all) {
        if (c.button->game_object().path() == last_path_) {
            best = &c;
            break;
        }
        if (glm::distance(c.rect.center(), middle) < glm::distance(best->rect.center(), middle)) best = &c;
    }
    focus(*best->button);
    return true;
}

bool ButtonFocus::move(engine::Vec2 direction) {
    engine::Button* current = focused();
    if (!current) return ensure();
    const std::vector<Candidate> all = candidates();
    const engine::Vec2 dir = glm::normalize(direction);
    engine::Vec2 from{0.0f};
    for (const Candidate& c : all)
        if (c.button == current) from = c.rect.center();
    // Nearest ahead, with sideways distance weighing more, so a step right stays on its row.
    engine::Button* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (const Candidate& c : all) {
        if (c.button == current) continue;
        const engine::Vec2 to = c.rect.center() - from;
        const float ahead = glm::dot(to, dir);
        if (ahead <= 1.0f) continue;
        const float aside = std::abs(to.x * dir.y - to.y * dir.x);
        const float score = ahead + 2.0f * aside;
        if (score < best_score) {
            best_score = score;
            best = c.button;
        }
    }
    if (best) focus(*best);
    return true;
}

} // namespace app
