#include "game/projectile/SkyCamera.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <glm/geometric.hpp>

namespace game {

namespace {
// Vectors closer than this count as equal, so a stick resting a hair off centre is no input.
constexpr float kZeroInput = 0.00001f;
} // namespace

void SkyCamera::on_create() {
    velocity = engine::Vec3(0.0f);
    currentDistance = (minDistance + maxDistance) * 0.5f;
    transform().set_rotation(engine::math::angle_axis(incline, engine::Vec3(1.0f, 0.0f, 0.0f)));
}

void SkyCamera::on_update() {
    const float scroll = input().axis("Mouse ScrollWheel");
    currentDistance = glm::clamp(currentDistance - scroll * zoomSensitivity, minDistance, maxDistance);
    const engine::Vec3 steer(input().axis_raw("Horizontal"), 0.0f, input().axis_raw("Vertical"));
    const float dt = time().delta();
    // Any deflection drives the full speed: the direction is normalised, so diagonals are no faster.
    if (glm::length(steer) >= kZeroInput)
        velocity = engine::math::move_towards(velocity, glm::normalize(steer) * speed, acceleration * dt);
    else
        velocity = engine::math::move_towards(velocity, engine::Vec3(0.0f), decceleration * dt);
    position += velocity;
    transform().set_position(position - transform().forward() * currentDistance);
}

void SkyCamera::describe(engine::ClassBuilder<SkyCamera>& c) {
    c.field("incline", &SkyCamera::incline)
        .field("minDistance", &SkyCamera::minDistance)
        .field("maxDistance", &SkyCamera::maxDistance)
        .field("speed", &SkyCamera::speed)
        .field("acceleration", &SkyCamera::acceleration)
        .field("decceleration", &SkyCamera::decceleration)
        .field("zoomSensitivity", &SkyCamera::zoomSensitivity)
        .field("velocity", &SkyCamera::velocity)
        .field("position", &SkyCamera::position)
        .field("currentDistance", &SkyCamera::currentDistance);
}

} // namespace game
