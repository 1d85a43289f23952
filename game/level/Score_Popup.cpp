#include "game/level/Score_Popup.h"

#include "engine/camera/Camera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace game {

void Score_Popup::Show(engine::Vec3 world_point, const std::string& text, engine::Vec4 colour) {
    point_ = world_point;
    colour_ = colour;
    age_ = 0.0f;
    game_object().set_active(true);
    game_object().require_component<engine::Text>().text = text;
    place();
}

void Score_Popup::Hide() {
    game_object().set_active(false);
}

bool Score_Popup::is_showing() const {
    return game_object().active_in_scene();
}

void Score_Popup::on_update() {
    age_ += time().delta();
    if (age_ >= Lifetime) {
        Hide();
        return;
    }
    place();
}

// Full strength for the first half of its life, then a fade to nothing; the swell overshoots a
// little before it settles, which reads as a pop rather than a zoom.
void Score_Popup::place() {
    auto& label = game_object().require_component<engine::Text>();
    const engine::Camera* camera = camera_.get(world());
    const engine::Vec2 canvas = services().screen().canvas_size();
    const std::optional<engine::Vec2> at = camera ? camera->to_canvas(point_, canvas) : std::nullopt;
    label.set_enabled(at.has_value());
    if (!at) return;
    const float life = Lifetime > 0.0f ? std::clamp(age_ / Lifetime, 0.0f, 1.0f) : 1.0f;
    const float fade = life < 0.5f ? 1.0f : 1.0f - (life - 0.5f) / 0.5f;
    label.color = {engine::Vec3(colour_), colour_.w * fade};
    // A point near the edge of the view (a ball that flew past the player) keeps its callout whole
    // on the screen.
    auto& rect = game_object().require_component<engine::UiRect>();
    rect.whole_canvas = true; // pinned to a point of the view, which a banner's strip does not move
    const engine::Vec2 half = rect.size * 0.5f;
    const engine::Vec2 wanted = *at - engine::Vec2(0.0f, Lift + Rise * life);
    rect.offset = glm::clamp(wanted, half, glm::max(half, canvas - half));
    const float swell = Pop_Time > 0.0f ? std::clamp(age_ / Pop_Time, 0.0f, 1.0f) : 1.0f;
    const float scale = 0.6f + 0.4f * swell + 0.25f * std::sin(engine::math::pi * swell);
    transform().set_local_scale(engine::Vec3(scale, scale, 1.0f));
}

void Score_Popup::describe(engine::ClassBuilder<Score_Popup>& c) {
    c.field("Lifetime", &Score_Popup::Lifetime)
        .field("Lift", &Score_Popup::Lift)
        .field("Rise", &Score_Popup::Rise)
        .field("Pop_Time", &Score_Popup::Pop_Time)
        .operation("Hide", &Score_Popup::Hide);
}

} // namespace game
