#pragma once

#include "engine/math/Math.h"

#include <vector>

namespace game {

// Closed-form flight of a point under constant gravity, in the vertical plane of the shot: x is the
// horizontal distance from the launch point, y the height above it. Angles are radians of elevation,
// `gravity` is a positive magnitude.
//
// Careful with `yOffset`: LaunchAngle takes target height minus launch height, LaunchSpeed and
// TimeOfFlight take launch height minus target height. Nothing here guards its inputs: infinities and
// not-a-numbers come back as the formulas give them.
class ProjectileMath {
public:
    // False (both angles 0) when the speed cannot reach the target; angle0 is the steep solution,
    // angle1 the flat one.
    static bool LaunchAngle(float speed, float distance, float yOffset, float gravity, float& angle0,
                            float& angle1);
    static float LaunchSpeed(float distance, float yOffset, float gravity, float angle);
    // The later of the two moments the projectile is at the target's height.
    static float TimeOfFlight(float speed, float angle, float yOffset, float gravity);
    // iterations + 1 points from (0, 0) to x = distance. Fewer than -1 iterations is an engine error.
    static std::vector<engine::Vec2> ProjectileArcPoints(int iterations, float speed, float distance,
                                                         float gravity, float angle);
};

} // namespace game
