/*
 * Finds which button a canvas point reaches by walking the active objects in draw order and
 * building up a transform for each widget on the way down. The walk hands every widget's rectangle
 * and accumulated transform to a visitor; the raycast is one such visitor, which remembers the
 * last target hit and then climbs from it to a button.
 */
#include "engine/ui/UiRaycast.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace engine {

namespace {

// The object's own move, scale and turn about the centre of its rectangle, on the canvas (y down).
glm::mat3 local_transform(const Transform& t, Vec2 center) {
    const Quat q = t.local_rotation();
    const Vec3 ex = math::rotate(q, Vec3(1.0f, 0.0f, 0.0f));
    const Vec3 ey = math::rotate(q, Vec3(0.0f, 1.0f, 0.0f));
    const Vec3 s = t.local_scale();
    // The canvas's y runs against the transform's, so the turn's y components change sign.
    const Vec2 axis_x = Vec2(ex.x, -ex.y) * s.x;
    const Vec2 axis_y = Vec2(-ey.x, ey.y) * s.y;
    const Vec2 moved = center + Vec2(t.local_position());
    // Chosen so that the rectangle's centre lands on `moved`. With centre (100, 50), scale 2, no
    // turn and no move, the shift is (100, 50) - (200, 100) = (-100, -50), and the centre maps to
    // 2 * 100 - 100 = 100 and 2 * 50 - 50 = 50, its old place.
    const Vec2 shift = moved - axis_x * center.x - axis_y * center.y;
    return glm::mat3(Vec3(axis_x, 0.0f), Vec3(axis_y, 0.0f), Vec3(shift, 1.0f));
}

void visit_tree(GameObject& object, const glm::mat3& parent,
                const std::function<void(GameObject&, const WidgetPlacement&)>& visit) {
    if (!object.active_in_scene()) return;
    // An object without a rectangle passes its parent's transform on unchanged; its own move,
    // scale and turn do not reach its children.
    glm::mat3 carried = parent;
    if (const auto* rect = object.get_component<UiRect>()) {
        WidgetPlacement placement;
        placement.rect = rect->screen_rect();
        placement.transform = parent * local_transform(object.transform(), placement.rect.center());
        carried = placement.transform;
        visit(object, placement);
    }
    // By index: a visitor may add children, which must not invalidate the walk.
    for (std::size_t i = 0; i < object.child_count(); ++i)
        visit_tree(*object.children()[i], carried, visit);
}

bool is_raycast_target(const GameObject& object) {
    if (const auto* image = object.get_component<Image>(); image && image->raycast_target && image->enabled())
        return true;
    const auto* button = object.get_component<Button>();
    return button && button->enabled();
}

} // namespace

bool WidgetPlacement::contains(Vec2 canvas_point) const {
    const float det = glm::determinant(transform);
    if (!std::isfinite(det) || std::abs(det) < 1e-9f) return false;
    // The point is carried back to the laid-out canvas, so a turned widget is still tested against
    // its upright rectangle.
    return rect.contains(Vec2(glm::inverse(transform) * Vec3(canvas_point, 1.0f)));
}

void for_each_widget(World& world, const std::function<void(GameObject&, const WidgetPlacement&)>& visit) {
    const glm::mat3 identity(1.0f);
    for (std::size_t i = 0; i < world.roots().size(); ++i)
        visit_tree(*world.roots()[i], identity, visit);
}

Button* ui_raycast(World& world, Vec2 canvas_point) {
    GameObject* top = nullptr;
    for_each_widget(world, [&](GameObject& object, const WidgetPlacement& placement) {
        // Later widgets draw on top, so each hit replaces the one before.
        if (is_raycast_target(object) && placement.contains(canvas_point)) top = &object;
    });
    for (GameObject* o = top; o; o = o->parent())
        if (auto* button = o->get_component<Button>()) return button;
    return nullptr;
}

} // namespace engine
