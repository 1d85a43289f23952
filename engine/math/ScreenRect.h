#pragma once

#include "engine/math/Math.h"

namespace engine {

// A rectangle on the screen or canvas, y pointing down.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

} // namespace engine
