#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

template <class T> class ClassBuilder;

// A rectangle on the 1280 x 720 reference canvas, y pointing down. The renderer scales the canvas
// to the window keeping its aspect.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

// Where a widget sits: `anchor` is a point of the parent's rectangle (0,0 top left, 1,1 bottom right;
// the canvas when no parent has a UiRect), `offset` moves the widget's centre from there, `size` is
// its extent, all in canvas units.
class UiRect : public Behaviour {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 size{100.0f, 100.0f};
    Vec2 offset{0.0f, 0.0f};

    ScreenRect screen_rect() const;
    static void describe(ClassBuilder<UiRect>& c);
};

} // namespace engine
