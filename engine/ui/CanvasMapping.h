#pragma once

#include "engine/math/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

// The canvas covering the whole window, no bars: one canvas unit is the window's shorter side over
// kCanvasShortSide, so widgets scale with the shorter side and the canvas's longer side grows with
// the window's shape (1280 x 720 for 16:9, 720 x 1280 in portrait, 1560 x 720 at 2340 x 1080).
// Window units are whatever the caller measured the window in (pixels for drawing, the mouse's
// units for the pointer), y down. Drawing and hit-testing use the same mapping.
struct CanvasMapping {
    // A window of no area has no mapping: an EngineError (a minimised window draws nothing).
    static CanvasMapping fit(int window_w, int window_h);

    float scale = 1.0f;
    Vec2 origin{0.0f};                        // where the canvas's top left corner lands in the window
    Vec2 canvas{kCanvasWidth, kCanvasHeight}; // the canvas's extent in canvas units

    Vec2 to_window(Vec2 canvas) const { return origin + canvas * scale; }
    Vec2 to_canvas(Vec2 window) const { return (window - origin) / scale; }
    ScreenRect to_window(ScreenRect r) const;
};

} // namespace engine
