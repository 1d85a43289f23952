#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace engine {

ScreenRect UiRect::screen_rect() const {
    ScreenRect parent{0.0f, 0.0f, kCanvasWidth, kCanvasHeight};
    for (GameObject* p = game_object().parent(); p; p = p->parent())
        if (auto* r = p->get_component<UiRect>()) {
            parent = r->screen_rect();
            break;
        }
    const float cx = parent.x + parent.width * anchor.x + offset.x;
    const float cy = parent.y + parent.height * anchor.y + offset.y;
    return {cx - size.x * 0.5f, cy - size.y * 0.5f, size.x, size.y};
}

void UiRect::describe(ClassBuilder<UiRect>& c) {
    c.field("anchor", &UiRect::anchor).field("size", &UiRect::size).field("offset", &UiRect::offset);
}

void Text::describe(ClassBuilder<Text>& c) {
    c.field("text", &Text::text)
        .field("color", &Text::color)
        .field("font_size", &Text::font_size)
        .field("align", &Text::align);
}

void Slider::set_value(float v) {
    const float lo = std::min(min, max), hi = std::max(min, max);
    value_ = std::clamp(v, lo, hi);
}

float Slider::normalized() const { return max == min ? 0.0f : (value_ - min) / (max - min); }

void Slider::describe(ClassBuilder<Slider>& c) {
    c.field("min", &Slider::min).field("max", &Slider::max).field("value", &Slider::value_);
}

bool Button::can_receive() const { return interactable && game_object().active_in_scene(); }

bool Button::click() {
    if (!can_receive()) return false;
    on_click.invoke();
    return true;
}

bool Button::press() {
    if (!can_receive() || held_) return false;
    held_ = true;
    on_press.invoke();
    return true;
}

bool Button::release() {
    if (!held_) return false;
    held_ = false;
    on_release.invoke();
    return true;
}

// A pad that disappears while held must not stay held.
void Button::on_disable() {
    if (held_) release();
}

void Button::describe(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable)
        .field("reports_held", &Button::reports_held)
        .field("on_click", &Button::on_click)
        .field("on_press", &Button::on_press)
        .field("on_release", &Button::on_release);
}

void Image::describe(ClassBuilder<Image>& c) {
    c.field("color", &Image::color).field("raycast_target", &Image::raycast_target).field("sprite", &Image::sprite);
}

} // namespace engine
