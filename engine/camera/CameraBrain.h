#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T> class ClassBuilder;
class CameraSystem;

// Sits on the main camera and moves it onto the winning live virtual camera. When the winner
// changes it blends, eased in and out, from wherever the main camera is to the new camera's pose,
// re-aimed every frame so a moving camera is tracked; then it follows that pose exactly. It runs in
// scaled time after every late update of the frame. With no live virtual camera it leaves the main
// camera alone, so a cutscene can move it directly.
class CameraBrain : public Behaviour {
public:
    float default_blend = 2.0f; // seconds a change of virtual camera takes; 0 or less cuts

    // The next change blends over this; a blend under way keeps the time it started with.
    void set_default_blend(float seconds);

    // The virtual camera shown or blended to, or nullptr.
    VirtualCamera* active_camera() const { return active_.try_get(); }
    bool is_blending() const { return blending_; }

    void on_enable() override;
    void on_disable() override;

    static void describe(ClassBuilder<CameraBrain>& c);

private:
    friend class CameraSystem;
    void drive(float scaled_dt);
    CameraPose current_pose() const;
    void apply(const CameraPose& pose);

    Ref<VirtualCamera> active_;
    bool blending_ = false;
    CameraPose blend_from_;
    float blend_elapsed_ = 0.0f;
    float blend_duration_ = 0.0f;
};

} // namespace engine
