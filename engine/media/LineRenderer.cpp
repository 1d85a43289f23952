/*
 * Resizes a line's points and derives its world box from world_points(), so the bounds follow
 * use_world_space too.
 */
#include "engine/media/LineRenderer.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <string>

namespace engine {

void LineRenderer::set_position_count(int count) {
    // Tested before the cast, which would turn -1 into an enormous size.
    if (count < 0) throw EngineError("a line cannot have " + std::to_string(count) + " points");
    positions.resize(static_cast<std::size_t>(count), Vec3(0.0f));
}

std::vector<Vec3> LineRenderer::world_points() const {
    if (use_world_space) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    const glm::mat4 world = transform().world_matrix();
    for (const Vec3& p : positions)
        out.emplace_back(world * Vec4(p, 1.0f));
    return out;
}

Bounds LineRenderer::world_bounds() const {
    const std::vector<Vec3> points = world_points();
    if (points.empty()) return {transform().position(), Vec3(0.0f)};
    // Seeded with a real point, as a default box would pull in the origin.
    Bounds out{points.front(), Vec3(0.0f)};
    for (const Vec3& p : points)
        out.encapsulate(p);
    // Size spans both sides, so a width of 0.2 moves each face out by 0.1.
    out.size += Vec3(std::abs(width));
    return out;
}

void LineRenderer::describe(ClassBuilder<LineRenderer>& c) {
    c.base<Renderer>()
        .field("positions", &LineRenderer::positions)
        .field("width", &LineRenderer::width)
        .field("use_world_space", &LineRenderer::use_world_space);
}

} // namespace engine
