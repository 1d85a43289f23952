/*
 * Solves one trajectory from different knowns: LaunchSpeed takes the angle and LaunchAngle takes
 * the speed, and the completed pair can then go to TimeOfFlight and ProjectileArcPoints. Nothing
 * is kept between calls.
 */
#include "game/projectile/ProjectileMath.h"

#include "engine/core/Error.h"

#include <cmath>
#include <string>

namespace game {

bool ProjectileMath::LaunchAngle(float speed, float distance, float yOffset, float gravity, float& angle0,
                                 float& angle1) {
    angle0 = 0.0f;
    angle1 = 0.0f;
    const float speedSquared = speed * speed;
    // With speed 20, distance 30, gravity 10 and no height difference, D is 90000 against a
    // speedFourth of 160000. The root is about 264.6, giving roughly 65.7 and 24.3 degrees.
    const float D = gravity * (gravity * distance * distance + 2.0f * yOffset * speedSquared);
    const float speedFourth = std::pow(speed, 4.0f);
    // Strict on purpose: a grazing shot (equality) is a solution, and a not-a-number D falls through.
    if (D > speedFourth) return false;
    const float root = std::sqrt(speedFourth - D);
    angle0 = std::atan((speedSquared + root) / (gravity * distance));
    angle1 = std::atan((speedSquared - root) / (gravity * distance));
    return true;
}

float ProjectileMath::LaunchSpeed(float distance, float yOffset, float gravity, float angle) {
    // On level ground at 45 degrees, distance 40 and gravity 10 give a speed of 20.
    return std::sqrt(gravity) * distance * std::sqrt(1.0f / std::cos(angle)) /
           std::sqrt(2.0f * distance * std::sin(angle) + 2.0f * yOffset * std::cos(angle));
}

float ProjectileMath::TimeOfFlight(float speed, float angle, float yOffset, float gravity) {
    const float vy = speed * std::sin(angle);
    // Adding the root picks the later crossing: vy 10, gravity 10 and a target 15 below give (10 +
    // 20) / 10 = 3 s.
    return (vy + std::sqrt(vy * vy + 2.0f * gravity * yOffset)) / gravity;
}

std::vector<engine::Vec2> ProjectileMath::ProjectileArcPoints(int iterations, float speed, float distance,
                                                              float gravity, float angle) {
    // A count of -1 yields an empty list; anything lower would wrap to a huge size in the cast
    // below.
    if (iterations < -1)
        throw engine::EngineError("an arc cannot have " + std::to_string(iterations) + " segments");
    std::vector<engine::Vec2> points(static_cast<std::size_t>(iterations + 1));
    const float step = distance / static_cast<float>(iterations);
    for (int i = 0; i <= iterations; ++i) {
        const float x = step * static_cast<float>(i);
        // Horizontal speed is constant, so the time at x follows directly from it.
        const float t = x / (std::cos(angle) * speed);
        const float y = std::sin(angle) * speed * t + (-0.5f * gravity) * (t * t);
        engine::at(points, i) = engine::Vec2(x, y);
    }
    return points;
}

} // namespace game
