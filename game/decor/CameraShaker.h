#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class CameraNoise;
class VirtualCamera;
} // namespace engine

namespace game {

// Keeps the virtual camera on its object at a gentle idle wobble and raises the wobble for a while
// on request: the hits of baseball and soccer shake the view for half a second.
class CameraShaker : public engine::Behaviour {
public:
    float IdleAmplitude = 0.1f;
    float IdleFrequency = 1.0f;
    float DefaultShakeAmplitude = 0.5f;
    float DefaultShakeFrequency = 10.0f;

    void on_create() override;
    void on_start() override;
    virtual void ShakeCamera(float duration);
    virtual void ShakeCamera(float duration, float amplitude, float frequency);
    // A second shake started before the first ends takes over the gains at once; the first one's
    // reset then cuts the second short. Nothing cancels a shake once started.
    virtual engine::Routine ShakeCameraCo(float duration, float amplitude, float frequency);
    virtual void CameraReset();

    static void describe(engine::ClassBuilder<CameraShaker>& c);

private:
    engine::Ref<engine::VirtualCamera> virtual_camera_;
    engine::Ref<engine::CameraNoise> noise_;
};

} // namespace game
