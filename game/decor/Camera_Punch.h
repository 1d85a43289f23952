#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class VirtualCamera;
} // namespace engine

namespace game {

// A short push into the play view: the live virtual camera's field of view (the main camera's, when
// no virtual camera drives it) narrows quickly by a few degrees and eases back to exactly what it was. A
// punch that meets another one on the same camera starts again from the same base, one on another camera
// first gives the old one its view back, so no camera is ever left pushed in.
class Camera_Punch : public engine::Behaviour {
public:
    void Punch(float degrees, float duration);
    bool is_punching() const { return fov() != nullptr; }

    void on_update() override;
    void on_disable() override;

    static void describe(engine::ClassBuilder<Camera_Punch>& c);

private:
    void restore();
    float* fov() const;

    engine::Ref<engine::VirtualCamera> virtual_;
    engine::Ref<engine::Camera> main_;
    float base_fov_ = 0.0f;
    float degrees_ = 0.0f;
    float duration_ = 0.0f;
    float age_ = 0.0f;
};

} // namespace game
