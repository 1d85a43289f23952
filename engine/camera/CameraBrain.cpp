/*
 * Moves its object, and the Camera on it if there is one, onto the pose of the virtual camera that
 * the world's camera system picks. Being enabled joins that system and being disabled leaves it.
 * In between, each drive() asks for the winner, starts a blend when it differs from the last one,
 * and writes the result through apply().
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <string>

namespace engine {

namespace {
// Flat at both ends, with 0 and 1 mapping to themselves; 0.25 gives 0.0625 * 2.5 = 0.15625.
float ease_in_out(float t) {
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

void CameraBrain::set_default_blend(float seconds) {
    // The negated test refuses NaN as well as negative values.
    if (!(seconds >= 0.0f))
        throw EngineError(game_object().path() + " CameraBrain: a blend cannot take " +
                          std::to_string(seconds) + " seconds");
    default_blend = seconds;
}

void CameraBrain::on_enable() {
    cameras(world()).add_brain(*this);
}

void CameraBrain::on_disable() {
    cameras(world()).remove_brain(*this);
    // Whatever moved the camera meanwhile is where the next blend starts from.
    active_ = {};
    blending_ = false;
}

// Without a Camera on the object, the field of view and key light stay at CameraPose's defaults.
CameraPose CameraBrain::current_pose() const {
    CameraPose p;
    p.position = transform().position();
    p.rotation = transform().rotation();
    if (const auto* camera = game_object().get_component<Camera>()) {
        p.fov = camera->field_of_view;
        p.key_light = camera->key_light;
    }
    return p;
}

void CameraBrain::apply(const CameraPose& pose) {
    transform().set_position_and_rotation(pose.position, pose.rotation);
    if (auto* camera = game_object().get_component<Camera>()) {
        camera->field_of_view = pose.fov;
        camera->key_light = pose.key_light;
    }
}

void CameraBrain::drive(float scaled_dt) {
    VirtualCamera* winner = cameras(world()).live_camera();
    if (!winner) {
        active_ = {};
        blending_ = false;
        return;
    }
    // An empty handle differs from any winner, so the first one after enabling is blended to as
    // well.
    if (winner != active_.try_get()) {
        active_ = ref_to(winner);
        // A change mid-blend starts from the blended pose the camera shows now, so it never jumps.
        blend_from_ = current_pose();
        blend_elapsed_ = 0.0f;
        blend_duration_ = default_blend;
        // The public field can bypass the setter's check, so zero or less cuts here and never
        // reaches the division below.
        blending_ = default_blend > 0.0f;
    }
    const CameraPose target = winner->pose();
    if (blending_) {
        // Time counts from the very call that starts the blend: over 2 seconds, a first step of
        // 0.5 already gives a quarter, eased to 0.15625.
        blend_elapsed_ += scaled_dt;
        if (blend_elapsed_ < blend_duration_) {
            const float t = ease_in_out(blend_elapsed_ / blend_duration_);
            CameraPose mixed;
            mixed.position = math::lerp(blend_from_.position, target.position, t);
            mixed.rotation = glm::slerp(blend_from_.rotation, target.rotation, t);
            mixed.fov = math::lerp(blend_from_.fov, target.fov, t);
            mixed.key_light = math::lerp(blend_from_.key_light, target.key_light, t);
            apply(mixed);
            return;
        }
        blending_ = false;
    }
    apply(target);
}

void CameraBrain::describe(ClassBuilder<CameraBrain>& c) {
    c.field("default_blend", &CameraBrain::default_blend);
    c.operation("SetDefaultBlend", &CameraBrain::set_default_blend);
}

} // namespace engine
