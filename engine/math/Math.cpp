#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

namespace {

const Vec3 axis_x(1, 0, 0);
const Vec3 axis_y(0, 1, 0);
const Vec3 axis_z(0, 0, 1);

// Below this cos(pitch) the roll and the yaw turn about the same axis. A pitch of +-90 reached
// through float products or a look rotation still carries a cos(pitch) near 1e-7, so the bound
// sits well above that; the rotation rebuilt from the snapped angles is off by under 0.002 degrees.
constexpr double gimbal_cos_pitch = 1e-5;

double degrees_of(double radians) {
    return radians * (180.0 / 3.14159265358979323846);
}

} // namespace

Quat euler(Vec3 degrees) {
    return euler(degrees.x, degrees.y, degrees.z);
}

Quat euler(float x, float y, float z) {
    return glm::angleAxis(y * deg2rad, axis_y) * glm::angleAxis(x * deg2rad, axis_x) *
           glm::angleAxis(z * deg2rad, axis_z);
}

Vec3 euler_angles(Quat q) {
    // Double precision so that angles near the poles are not lost to the matrix arithmetic; the
    // only remaining noise is whatever the float quaternion itself carries.
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    if (length == 0.0) return Vec3(0.0f);
    w /= length, x /= length, y /= length, z /= length;

    // With R = Ry * Rx * Rz: forward = (cx sy, -sx, cx cy), right.y = sz cx, up.y = cz cx.
    const double forward_x = 2.0 * (x * z + w * y);
    const double forward_y = 2.0 * (y * z - w * x);
    const double forward_z = 1.0 - 2.0 * (x * x + y * y);
    const double right_y = 2.0 * (x * y + w * z);
    const double up_y = 1.0 - 2.0 * (x * x + z * z);

    const double cos_pitch = std::hypot(right_y, up_y);
    const double pitch = std::atan2(-forward_y, cos_pitch);
    double yaw = 0.0;
    double roll = 0.0;
    if (cos_pitch > gimbal_cos_pitch) {
        yaw = std::atan2(forward_x, forward_z);
        roll = std::atan2(right_y, up_y);
    } else {
        // With z = 0 the right axis is (cos y, 0, -sin y).
        const double right_x = 1.0 - 2.0 * (y * y + z * z);
        const double right_z = 2.0 * (x * z - w * y);
        yaw = std::atan2(-right_z, right_x);
    }
    return Vec3(repeat_degrees(static_cast<float>(degrees_of(pitch))),
                repeat_degrees(static_cast<float>(degrees_of(yaw))),
                repeat_degrees(static_cast<float>(degrees_of(roll))));
}

Quat angle_axis(float degrees, Vec3 axis) {
    const float length = glm::length(axis);
    if (length == 0.0f) return glm::identity<Quat>();
    return glm::angleAxis(degrees * deg2rad, axis / length);
}

Quat look_rotation(Vec3 forward, Vec3 up) {
    const float forward_length = glm::length(forward);
    if (forward_length < 1e-6f) return glm::identity<Quat>();
    const Vec3 f = forward / forward_length;

    const float up_length = glm::length(up);
    const Vec3 r = up_length > 0.0f ? glm::cross(up / up_length, f) : Vec3(0.0f);
    const float r_length = glm::length(r);
    if (r_length < 1e-6f) {
        // No up to keep: the shortest arc from +z keeps the view upright as it pitches to a pole.
        const float d = glm::dot(axis_z, f);
        if (d < -0.999999f) return glm::angleAxis(pi, axis_y);
        return glm::normalize(Quat(1.0f + d, glm::cross(axis_z, f)));
    }
    const Vec3 right_axis = r / r_length;
    const Vec3 up_axis = glm::cross(f, right_axis);
    return glm::normalize(glm::quat_cast(glm::mat3(right_axis, up_axis, f)));
}

Quat nlerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(a * (1.0f - t) + b * t);
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_distance_delta) {
    const Vec3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= max_distance_delta || distance == 0.0f) return target;
    return current + delta / distance * max_distance_delta;
}

float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

float clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}

bool approx_equal(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

Vec3 rotate(Quat q, Vec3 v) {
    return q * v;
}

Vec3 forward(Quat q) {
    return q * axis_z;
}

Vec3 up(Quat q) {
    return q * axis_y;
}

Vec3 right(Quat q) {
    return q * axis_x;
}

float repeat_degrees(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative remainder rounds up to exactly 360 when lifted back into range.
    if (r >= 360.0f) r = 0.0f;
    return r;
}

} // namespace engine::math
