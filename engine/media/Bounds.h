#pragma once

#include "engine/math/Math.h"

namespace engine {

// An axis-aligned box: what culling, picking and the camera framing read of a renderer.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 size{0.0f};

    static Bounds from_min_max(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, max - min}; }

    Vec3 extents() const { return size * 0.5f; }
    Vec3 min() const { return center - extents(); }
    Vec3 max() const { return center + extents(); }
    // Points on the faces count as inside.
    bool contains(Vec3 point) const;
    // Grows the box just enough to hold the point.
    void encapsulate(Vec3 point);
};

} // namespace engine
