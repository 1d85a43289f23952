/*
 * Turns launch figures into a drawn line: ProjectileMath samples the curve, the line renderer
 * takes the samples, and the object is rotated to the shot's direction. on_create must run before
 * the first UpdateArc, which relies on the renderer and colour stored there.
 */
#include "game/projectile/ProjectileArc.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/LineRenderer.h"
#include "game/projectile/ProjectileMath.h"

#include <vector>

namespace game {

void ProjectileArc::on_create() {
    lineRenderer = engine::ref_to(&game_object().require_component<engine::LineRenderer>());
    // Read before UpdateArc can tint the material, so that a valid aim can bring this colour back
    // after an invalid one.
    initialColor = lineRenderer->material().color;
}

void ProjectileArc::UpdateArc(float speed, float distance, float gravity, float angle, engine::Vec3 direction,
                              bool valid) {
    // The default 20 iterations give 21 points, the launch point included.
    const std::vector<engine::Vec2> points =
        ProjectileMath::ProjectileArcPoints(iterations, speed, distance, gravity, angle);
    // Forward is the distance and up the height, so the object's rotation alone turns the arc to face
    // the target.
    std::vector<engine::Vec3> positions;
    positions.reserve(points.size());
    for (const engine::Vec2& p : points)
        positions.emplace_back(0.0f, p.y, p.x);
    lineRenderer->set_position_count(static_cast<int>(positions.size()));
    lineRenderer->set_positions(positions);
    transform().set_rotation(engine::math::look_rotation(direction, engine::Vec3(0.0f, 1.0f, 0.0f)));
    // An invalid aim still gets its curve, drawn from the figures passed in; only the colour
    // differs.
    lineRenderer->material().color = valid ? initialColor : errorColor;
}

void ProjectileArc::describe(engine::ClassBuilder<ProjectileArc>& c) {
    c.field("iterations", &ProjectileArc::iterations)
        .field("errorColor", &ProjectileArc::errorColor)
        .field("initialColor", &ProjectileArc::initialColor)
        .field("lineRenderer", &ProjectileArc::lineRenderer);
}

} // namespace game
