/*
 * Derives one uniform scale from the window size, which then carries canvas rectangles into window
 * units.
 */
#include "engine/ui/CanvasMapping.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <string>

namespace engine {

CanvasMapping CanvasMapping::fit(int window_w, int window_h) {
    if (window_w <= 0 || window_h <= 0)
        throw EngineError("cannot fit the canvas into a " + std::to_string(window_w) + " x " +
                          std::to_string(window_h) + " window");
    const Vec2 window(static_cast<float>(window_w), static_cast<float>(window_h));
    CanvasMapping m;
    // At 2340 x 1080 this is 1080 / 720 = 1.5, so the division below gives 1560 x 720.
    m.scale = std::min(window.x, window.y) / kCanvasShortSide;
    m.origin = Vec2(0.0f);
    m.canvas = window / m.scale;
    return m;
}

ScreenRect CanvasMapping::to_window(ScreenRect r) const {
    const Vec2 corner = to_window(Vec2(r.x, r.y));
    // Only the corner takes the origin's offset; a size has no position, so it is just scaled.
    return {corner.x, corner.y, r.width * scale, r.height * scale};
}

} // namespace engine
