#include "engine/camera/SteerableView.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

void SteerableView::on_start() {
    start_rotation_ = transform().local_rotation();
}

void SteerableView::on_update() {
    if (!(yaw_limit >= 0.0f) || !(pitch_limit >= 0.0f))
        throw EngineError(game_object().path() + " SteerableView: limits cannot be negative");
    const Input& in = input();
    // The pointer is tracked even while paused, so a drag across the pause menu does not turn the
    // view all at once when the game resumes.
    Vec2 drag(0.0f);
    if (in.pointer_held() && was_held_) drag = in.pointer_position() - last_pointer_;
    was_held_ = in.pointer_held();
    last_pointer_ = in.pointer_position();

    const float dt = time().delta();
    if (dt <= 0.0f) return;
    // The canvas's y points down, so dragging up is a negative step that looks up.
    yaw_ = std::clamp(yaw_ + in.axis("Horizontal") * axis_speed * dt + drag.x * drag_speed, -yaw_limit,
                      yaw_limit);
    pitch_ = std::clamp(pitch_ + in.axis("Vertical") * axis_speed * dt - drag.y * drag_speed, -pitch_limit,
                        pitch_limit);
    // A positive pitch about +x tips +z down, hence the sign.
    transform().set_local_rotation(start_rotation_ * math::euler(-pitch_, yaw_, 0.0f));
}

void SteerableView::describe(ClassBuilder<SteerableView>& c) {
    c.field("yaw_limit", &SteerableView::yaw_limit);
    c.field("pitch_limit", &SteerableView::pitch_limit);
    c.field("axis_speed", &SteerableView::axis_speed);
    c.field("drag_speed", &SteerableView::drag_speed);
}

} // namespace engine
