#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

#include <string>

namespace engine {

template <class T> class ClassBuilder;

enum class TextAlign { Left = 0, Center = 1, Right = 2 };
constexpr int enum_count(TextAlign) {
    return 3;
}

// A text label. Too long for its rectangle it shrinks to fit, but never below kReadableSize canvas
// units (about 18 pixels on a 720-pixel-short screen); what still does not fit is cut.
class Text : public Behaviour {
public:
    static constexpr float kReadableSize = 18.0f;

    std::string text;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float font_size = 32.0f;
    TextAlign align = TextAlign::Center;
    // A rim of `outline` canvas units round every glyph, drawn under it: a callout stays readable
    // over a sky of its own colour. No rim when its alpha or width is 0.
    Vec4 outline_color{0.0f, 0.0f, 0.0f, 0.0f};
    float outline = 0.0f;

    std::optional<std::string> display_text() const override { return text; }
    static void describe(ClassBuilder<Text>& c);
};

} // namespace engine
