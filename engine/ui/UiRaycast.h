#pragma once

#include "engine/math/Math.h"
#include "engine/ui/UiRect.h"

#include <functional>

namespace engine {

class Button;
class GameObject;
class World;

// Where a widget shows on the canvas: its laid-out rectangle carried by the transforms of it and of
// its ancestors with a rectangle, which is how tweens animate UI. A UI object's local position (x, y)
// moves it by that many canvas units (y down, like UiRect::offset); its local scale scales it and its
// local rotation turns it about its rectangle's centre (a positive z turn is anticlockwise on screen;
// a turn about x or y foreshortens it, as a card flip would). Children are carried along.
struct WidgetPlacement {
    ScreenRect rect;           // as laid out, before any transform
    glm::mat3 transform{1.0f}; // from points of the laid-out canvas to where they show

    Vec2 apply(Vec2 canvas) const { return Vec2(transform * Vec3(canvas, 1.0f)); }
    // A widget scaled flat covers nothing.
    bool contains(Vec2 canvas_point) const;
};

// Visits every object active in the scene that has a UiRect in draw order: hierarchy pre-order with
// siblings in sibling order, so what comes later shows on top.
void for_each_widget(World& world, const std::function<void(GameObject&, const WidgetPlacement&)>& visit);

// The button that a click at this canvas point reaches, or nullptr. The topmost raycast target under
// the point decides: an enabled Image with raycast_target set, or an object with an enabled Button.
// When that target is a Button's object or lies under one (an icon on the button), the click
// reaches that Button, even one that is not interactable (it swallows the click and refuses it);
// any other target (a panel over the button) takes the click itself. Text is never a target.
Button* ui_raycast(World& world, Vec2 canvas_point);

} // namespace engine
