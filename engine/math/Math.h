#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The engine's conventions on top of GLM: +x right, +y up, +z forward, angles in degrees.
// A product a * b applies b first, exactly as GLM's quaternion product does.
namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

namespace math {

// Single precision on purpose: the game's tuned formulas were balanced with these exact factors.
inline constexpr float deg2rad = 0.0174532924f;
inline constexpr float rad2deg = 57.29578f;
inline constexpr float pi = 3.1415927f;

// Rolls about z first, then pitches about x, then yaws about y: qy * qx * qz.
Quat euler(Vec3 degrees);
Quat euler(float x, float y, float z);

// Inverse of euler(), each angle in [0, 360). At x = +-90 only y - z (or y + z) is defined, so z
// reads 0 and y carries the whole turn about the vertical.
Vec3 euler_angles(Quat q);

// A zero axis gives the identity rather than a NaN rotation.
Quat angle_axis(float degrees, Vec3 axis);

// The rotation whose +z is forward and whose +y is as close to up as possible. A zero forward
// gives the identity; a forward parallel to up turns +z onto forward along the shortest arc.
Quat look_rotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

// Normalised linear interpolation along the shorter path, t clamped to [0, 1].
Quat nlerp(Quat a, Quat b, float t);

// Steps towards target by at most the given distance and lands exactly on it when within reach.
Vec3 move_towards(Vec3 current, Vec3 target, float max_distance_delta);
float move_towards(float current, float target, float max_delta);

float clamp01(float t);
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);

// True when the points are closer than 0.00001.
bool approx_equal(Vec3 a, Vec3 b);

Vec3 rotate(Quat q, Vec3 v);
Vec3 forward(Quat q);
Vec3 up(Quat q);
Vec3 right(Quat q);

// Wraps into [0, 360).
float repeat_degrees(float a);

} // namespace math
} // namespace engine
