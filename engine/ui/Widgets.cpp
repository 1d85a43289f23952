/*
 * Lays widgets out on the canvas, keeps slider values within their bounds, runs the click and hold
 * states of buttons, and names each widget's fields for the class builder. Rectangles are worked
 * out afresh at each call, so a moved parent or a resized canvas shows at the next one. A button
 * changes `held_` before it raises the matching event, so a listener that calls back in sees the
 * new state.
 */
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScreenRect UiRect::screen_rect() const {
    const Screen& screen = services().screen();
    const Vec2 canvas = screen.canvas_size();
    ScreenRect parent = whole_canvas ? ScreenRect{0.0f, 0.0f, canvas.x, canvas.y} : screen.layout_area();
    // The nearest ancestor with a UiRect ends the search, since its own call resolves those above
    // it; `whole_canvas` therefore counts only when no ancestor has one.
    for (GameObject* p = game_object().parent(); p; p = p->parent())
        if (auto* r = p->get_component<UiRect>()) {
            parent = r->screen_rect();
            break;
        }
    if (fill) return parent;
    const Vec2 moved = canvas.y > canvas.x ? offset + portrait_shift : offset;
    // In a 1280 x 720 parent at 0,0, anchor 1,1 with offset -100,-60 puts the centre at 1180,660;
    // a size of 160 x 80 then starts at 1100,620.
    const float cx = parent.x + parent.width * anchor.x + moved.x;
    const float cy = parent.y + parent.height * anchor.y + moved.y;
    return {cx - size.x * 0.5f, cy - size.y * 0.5f, size.x, size.y};
}

void UiRect::describe(ClassBuilder<UiRect>& c) {
    c.field("anchor", &UiRect::anchor)
        .field("size", &UiRect::size)
        .field("offset", &UiRect::offset)
        .field("fill", &UiRect::fill)
        .field("portrait_shift", &UiRect::portrait_shift)
        .field("whole_canvas", &UiRect::whole_canvas);
}

void Text::describe(ClassBuilder<Text>& c) {
    c.field("text", &Text::text)
        .field("color", &Text::color)
        .field("font_size", &Text::font_size)
        .field("align", &Text::align)
        .field("outline_color", &Text::outline_color)
        .field("outline", &Text::outline);
}

namespace {
float clamp_between(float v, float a, float b) {
    // std::clamp needs its low bound first, so swapped bounds are ordered here.
    return std::clamp(v, std::min(a, b), std::max(a, b));
}
} // namespace

float Slider::value() const {
    return clamp_between(value_, min, max);
}

void Slider::set_value(float v) {
    // A NaN compares false with both bounds and would pass through the clamp.
    if (std::isnan(v)) throw EngineError(game_object().path() + ": a slider value cannot be NaN");
    value_ = clamp_between(v, min, max);
}

float Slider::normalized() const {
    // Equal bounds would divide by zero. Reversed ones work: value 4 with min 10 and max 0 gives
    // -6 / -10 = 0.6.
    return max == min ? 0.0f : (value() - min) / (max - min);
}

// A value written in the scene file is held to the bounds from the first frame on.
void Slider::on_create() {
    value_ = value();
}

void Slider::describe(ClassBuilder<Slider>& c) {
    c.field("min", &Slider::min).field("max", &Slider::max).field("value", &Slider::value_);
}

bool Button::can_receive() const {
    return interactable && is_active_and_enabled();
}

bool Button::click() {
    if (!can_receive()) return false;
    on_click.invoke();
    return true;
}

bool Button::press() {
    if (!reports_held || !can_receive() || held_) return false;
    held_ = true;
    on_press.invoke();
    return true;
}

bool Button::release() {
    // Tests only `held_`, not can_receive(), because on_disable() and late_update() release
    // buttons that can no longer receive.
    if (!held_) return false;
    held_ = false;
    on_release.invoke();
    return true;
}

// A pad that disappears while held must not stay held.
void Button::on_disable() {
    if (held_) release();
}

// Nothing announces a change of `interactable`, so a held pad notices it here, within the frame.
void Button::late_update() {
    if (held_ && !interactable) release();
}

void Button::describe(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable)
        .field("reports_held", &Button::reports_held)
        .field("on_click", &Button::on_click)
        .field("on_press", &Button::on_press)
        .field("on_release", &Button::on_release);
}

void Image::describe(ClassBuilder<Image>& c) {
    c.field("color", &Image::color)
        .field("raycast_target", &Image::raycast_target)
        .field("sprite", &Image::sprite);
}

} // namespace engine
