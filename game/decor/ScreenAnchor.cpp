#include "game/decor/ScreenAnchor.h"

#include "engine/camera/Camera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Renderer.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/UiRect.h"

#include <cmath>

namespace game {

ScreenAnchor::Pose ScreenAnchor::pose_for(engine::Vec2 canvas, float fov_degrees, float size) const {
    const bool portrait = canvas.y > canvas.x;
    const engine::Vec2 point = Anchor * canvas + (portrait ? Portrait_Offset : Offset);
    // From canvas units (y down, origin top left) to the view plane at `Depth` (y up, origin in the
    // middle): the canvas's height spans the vertical field of view.
    const float half_height = Depth * std::tan(0.5f * fov_degrees * engine::math::deg2rad);
    const float per_unit = 2.0f * half_height / canvas.y;
    const engine::Vec3 position((point.x - 0.5f * canvas.x) * per_unit,
                                (0.5f * canvas.y - point.y) * per_unit, Depth);
    // The taller the canvas, the less of the view one of its units spans: shrink with it, so the
    // ornament keeps its size beside the widgets.
    const float shown = size * engine::kCanvasShortSide / canvas.y * (portrait ? Portrait_Scale : 1.0f);
    Pose pose{position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), engine::Vec3(shown)};
    const float aside = std::hypot(position.x, position.y);
    if (Unstretch && aside > 1e-4f) {
        // A sphere off the axis draws stretched along the line from the view's middle by 1 / cos of
        // its angle off the axis: squeeze it along that line by the same amount.
        const float roll = std::atan2(position.y, position.x) * engine::math::rad2deg;
        pose.rotation = engine::math::euler(0.0f, 0.0f, roll);
        pose.scale.x *= Depth / std::hypot(aside, Depth);
    }
    return pose;
}

namespace {

void cast_no_shadows(engine::GameObject& object) {
    for (const auto& component : object.components())
        if (auto* renderer = dynamic_cast<engine::Renderer*>(component.get())) renderer->cast_shadows = false;
    for (std::size_t i = 0; i < object.child_count(); ++i)
        cast_no_shadows(object.child(static_cast<long long>(i)));
}

} // namespace

void ScreenAnchor::on_start() {
    cast_no_shadows(game_object());
    size_ = transform().local_scale().x;
    on_update();
}

void ScreenAnchor::on_update() {
    const engine::GameObject* holder = game_object().parent();
    const auto* camera = holder ? holder->get_component<engine::Camera>() : nullptr;
    if (!camera) return;
    const Pose pose = pose_for(services().screen().canvas_size(), camera->field_of_view, size_);
    transform().set_local_position(pose.position);
    transform().set_local_rotation(pose.rotation);
    transform().set_local_scale(pose.scale);
}

void ScreenAnchor::describe(engine::ClassBuilder<ScreenAnchor>& c) {
    c.field("Anchor", &ScreenAnchor::Anchor)
        .field("Offset", &ScreenAnchor::Offset)
        .field("Portrait_Offset", &ScreenAnchor::Portrait_Offset)
        .field("Portrait_Scale", &ScreenAnchor::Portrait_Scale)
        .field("Depth", &ScreenAnchor::Depth)
        .field("Unstretch", &ScreenAnchor::Unstretch);
}

} // namespace game
