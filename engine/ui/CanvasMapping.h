#pragma once

#include "engine/math/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

// The reference canvas scaled into a window as large as it fits with its aspect kept, centred: bars
// above and below a taller window, left and right of a wider one. Window units are whatever the
// caller measured the window in (pixels for drawing, the mouse's units for the pointer), y down.
struct CanvasMapping {
    // A window of no area has no mapping: an EngineError (a minimised window draws nothing).
    static CanvasMapping fit(int window_w, int window_h);

    float scale = 1.0f;
    Vec2 origin{0.0f}; // where the canvas's top left corner lands in the window

    Vec2 to_window(Vec2 canvas) const { return origin + canvas * scale; }
    Vec2 to_canvas(Vec2 window) const { return (window - origin) / scale; }
    ScreenRect to_window(ScreenRect r) const;
};

} // namespace engine
