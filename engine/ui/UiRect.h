#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/math/ScreenRect.h"

namespace engine {

template <class T> class ClassBuilder;

// The canvas's shorter side is kCanvasShortSide units and its longer side follows the window
// (Screen::canvas_size); 1280 x 720 is the 16:9 shape, and the size a world with no window lays out
// against. Its rectangles are ScreenRects, y pointing down.

inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;
inline constexpr float kCanvasShortSide = 720.0f;

// Where a widget sits: `anchor` is a point of the parent's rectangle (0,0 top left, 1,1 bottom right;
// the canvas when no parent has a UiRect), `offset` moves the widget's centre from there, `size` is
// its extent, all in canvas units. Anchor a widget to the corner or edge it belongs to (a pause
// button at 0,0, a shoot button at 1,1) and it keeps its distance from that corner at every window
// shape. With `fill` the widget covers its parent's rectangle whatever the other fields say: a
// backdrop, a fade, a group that spans the screen. `portrait_shift` moves the widget further while
// the canvas stands taller than wide, where a row that sits side by side on a wide screen would
// collide (a title lifted above a row of buttons, a button stacked over two others). A widget with no
// rectangle above it lays out in what the canvas leaves to the game (Screen::layout_area: below a
// banner's strip while one shows), or, with `whole_canvas`, on all of it: the ads' own panels.
class UiRect : public Behaviour {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 size{100.0f, 100.0f};
    Vec2 offset{0.0f, 0.0f};
    bool fill = false;
    Vec2 portrait_shift{0.0f, 0.0f};
    bool whole_canvas = false;

    ScreenRect screen_rect() const;
    static void describe(ClassBuilder<UiRect>& c);
};

} // namespace engine
