/*
 * Narrows one camera's field of view for a moment and then puts it back. Punch picks the camera
 * and notes its base view, on_update works out each frame's view from that base, and restore
 * writes the base back and drops the camera. A held camera reference is what marks a punch as
 * running.
 */
#include "game/decor/Camera_Punch.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace game {

void Camera_Punch::Punch(float degrees, float duration) {
    // A zero duration would be divided by in on_update; NaN is turned away too.
    if (!(degrees > 0.0f) || !(duration > 0.0f)) return;
    engine::VirtualCamera* live = engine::cameras(world()).live_camera();
    engine::Camera* main = live ? nullptr : engine::Camera::main_camera(world());
    if (!live && !main) return;
    // The base is read only for a new camera, since reading it in mid-punch would take the
    // narrowed view as normal.
    if (virtual_.try_get() != live || main_.try_get() != main) {
        restore();
        virtual_ = live ? engine::ref_to(live) : engine::Ref<engine::VirtualCamera>{};
        main_ = main ? engine::ref_to(main) : engine::Ref<engine::Camera>{};
        base_fov_ = *fov();
    }
    degrees_ = degrees;
    duration_ = duration;
    age_ = 0.0f;
}

// In over the first fifth, then eased back out: the hit lands at once and the view settles.
void Camera_Punch::on_update() {
    float* camera = fov();
    if (!camera) return;
    age_ += time().delta();
    const float t = std::clamp(age_ / duration_, 0.0f, 1.0f);
    if (t >= 1.0f) {
        restore();
        return;
    }
    // Both branches give 1 at t = 0.2. At t = 0.6 the push is 0.5 squared, so an 8 degree punch
    // narrows the view by 2.
    const float push = t < 0.2f ? t / 0.2f : (1.0f - (t - 0.2f) / 0.8f) * (1.0f - (t - 0.2f) / 0.8f);
    *camera = base_fov_ - degrees_ * push;
}

void Camera_Punch::on_disable() {
    restore();
}

float* Camera_Punch::fov() const {
    if (engine::VirtualCamera* camera = virtual_.try_get()) return &camera->field_of_view;
    if (engine::Camera* camera = main_.try_get()) return &camera->field_of_view;
    return nullptr;
}

void Camera_Punch::restore() {
    // The view must be written before the references are cleared, because fov() finds the camera
    // through them.
    if (float* camera = fov()) *camera = base_fov_;
    virtual_ = {};
    main_ = {};
}

void Camera_Punch::describe(engine::ClassBuilder<Camera_Punch>&) {}

} // namespace game
