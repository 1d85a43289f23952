/*
 * Projects the target's position to the canvas once a frame in late_update, and lets that result
 * decide on_view_, the rect's offset and the local scale. A missing or inactive target, or no main
 * camera, takes the same path as a point outside the canvas.
 */
#include "game/level/World_Pin.h"

#include "engine/camera/Camera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace game {

void World_Pin::late_update() {
    const engine::GameObject* target = Target.try_get();
    const engine::Camera* camera = camera_.get(world());
    const engine::Vec2 canvas = services().screen().canvas_size();
    std::optional<engine::Vec2> at;
    float distance = 0.0f;
    if (target && target->active_in_scene() && camera) {
        const engine::Vec3 point = target->transform().position();
        at = camera->to_canvas(point, canvas);
        distance = glm::length(point - camera->transform().position());
    }
    on_view_ = at && at->x >= 0.0f && at->y >= 0.0f && at->x <= canvas.x && at->y <= canvas.y;
    // The rect's offset keeps its last value here, as `at` may be empty.
    if (!on_view_) {
        transform().set_local_scale(engine::Vec3(0.0f, 0.0f, 1.0f));
        return;
    }
    rect_.require(game_object()).offset = *at;
    // std::clamp needs its bounds in order, so the two fields are sorted in case they are set the
    // wrong way round.
    const float lo = std::min(Min_Scale, Max_Scale);
    const float hi = std::max(Min_Scale, Max_Scale);
    // With the defaults, 24 m gives 12 / 24 = 0.5, 60 m gives 0.2 raised to 0.35, and 6 m gives 2
    // cut to 1.6. A zero distance takes the upper bound instead of dividing by it.
    const float scale = distance > 0.0f && Distance > 0.0f ? std::clamp(Distance / distance, lo, hi) : hi;
    transform().set_local_scale(engine::Vec3(scale, scale, 1.0f));
}

void World_Pin::describe(engine::ClassBuilder<World_Pin>& c) {
    c.field("Target", &World_Pin::Target)
        .field("Distance", &World_Pin::Distance)
        .field("Min_Scale", &World_Pin::Min_Scale)
        .field("Max_Scale", &World_Pin::Max_Scale);
}

} // namespace game
