#include "game/decor/Camera_Punch.h"

#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/reflect/ClassBuilder.h"

#include <algorithm>

namespace game {

void Camera_Punch::Punch(float degrees, float duration) {
    if (!(degrees > 0.0f) || !(duration > 0.0f)) return;
    engine::VirtualCamera* live = engine::cameras(world()).live_camera();
    if (!live) return;
    if (camera_.try_get() != live) {
        restore();
        camera_ = engine::ref_to(live);
        base_fov_ = live->field_of_view;
    }
    degrees_ = degrees;
    duration_ = duration;
    age_ = 0.0f;
}

// In over the first fifth, then eased back out: the hit lands at once and the view settles.
void Camera_Punch::on_update() {
    engine::VirtualCamera* camera = camera_.try_get();
    if (!camera) return;
    age_ += time().delta();
    const float t = std::clamp(age_ / duration_, 0.0f, 1.0f);
    if (t >= 1.0f) {
        restore();
        return;
    }
    const float push = t < 0.2f ? t / 0.2f : (1.0f - (t - 0.2f) / 0.8f) * (1.0f - (t - 0.2f) / 0.8f);
    camera->field_of_view = base_fov_ - degrees_ * push;
}

void Camera_Punch::on_disable() {
    restore();
}

void Camera_Punch::restore() {
    if (engine::VirtualCamera* camera = camera_.try_get()) camera->field_of_view = base_fov_;
    camera_ = {};
}

void Camera_Punch::describe(engine::ClassBuilder<Camera_Punch>&) {}

} // namespace game
