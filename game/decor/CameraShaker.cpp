/*
 * Switches the camera noise between idle gains and stronger ones for the length of a shake.
 * on_create must find the noise before on_start applies the idle gains through CameraReset. Both
 * ShakeCamera forms end in the same routine, which sets the gains, waits and calls CameraReset.
 */
#include "game/decor/CameraShaker.h"

#include "engine/camera/CameraNoise.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"

namespace game {

void CameraShaker::on_create() {
    virtual_camera_ = engine::ref_to(&game_object().require_component<engine::VirtualCamera>());
    noise_ = engine::ref_to(&game_object().require_component<engine::CameraNoise>());
}

void CameraShaker::on_start() {
    CameraReset();
}

void CameraShaker::ShakeCamera(float duration) {
    ShakeCamera(duration, DefaultShakeAmplitude, DefaultShakeFrequency);
}

void CameraShaker::ShakeCamera(float duration, float amplitude, float frequency) {
    // The call returns at once; the routine carries on over later frames.
    start_routine(ShakeCameraCo(duration, amplitude, frequency), "ShakeCameraCo");
}

engine::Routine CameraShaker::ShakeCameraCo(float duration, float amplitude, float frequency) {
    // Gains jump with no blend: by default from 0.1 and 1 to 0.5 and 10, then back in one step.
    noise_->amplitude_gain = amplitude;
    noise_->frequency_gain = frequency;
    co_await engine::wait_seconds(duration);
    CameraReset();
}

void CameraShaker::CameraReset() {
    noise_->amplitude_gain = IdleAmplitude;
    noise_->frequency_gain = IdleFrequency;
}

void CameraShaker::describe(engine::ClassBuilder<CameraShaker>& c) {
    c.field("IdleAmplitude", &CameraShaker::IdleAmplitude)
        .field("IdleFrequency", &CameraShaker::IdleFrequency)
        .field("DefaultShakeAmplitude", &CameraShaker::DefaultShakeAmplitude)
        .field("DefaultShakeFrequency", &CameraShaker::DefaultShakeFrequency)
        .operation("ShakeCamera", static_cast<void (CameraShaker::*)(float)>(&CameraShaker::ShakeCamera))
        .operation("CameraReset", &CameraShaker::CameraReset);
}

} // namespace game
