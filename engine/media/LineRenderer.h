#pragma once

#include "engine/core/Error.h"
#include "engine/media/Renderer.h"

#include <vector>

namespace engine {

template <class T> class ClassBuilder;

// A polyline of constant width through its points (an aiming guide, a trajectory).
class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    float width = 0.1f;
    bool use_world_space = false; // otherwise the points move with the object

    // Keeps the first points; new ones start at the origin. A negative count is an engine error.
    void set_position_count(int count);
    int position_count() const { return static_cast<int>(positions.size()); }
    // Replaces every point; the count follows.
    void set_positions(const std::vector<Vec3>& points) { positions = points; }
    // Checked: an index outside [0, position_count()) is an engine error.
    void set_position(int index, Vec3 point) { at(positions, index) = point; }
    Vec3 get_position(int index) const { return at(positions, index); }
    std::vector<Vec3> world_points() const;
    // The points' box widened by half the width; an empty line is a point at the object.
    Bounds world_bounds() const override;

    static void describe(ClassBuilder<LineRenderer>& c);
};

} // namespace engine
