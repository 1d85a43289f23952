#include "app/render/Font.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

using engine::ScreenRect;
using engine::TextAlign;

const Font& font() {
    static const Font f(kUiFontFile);
    return f;
}

std::string utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s)
        out += static_cast<char>(c); // the cases below are ASCII
    return out;
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Every line's glyph box (advance by ascent plus descent) inside the rectangle.
::testing::AssertionResult inside(const TextLayout& layout, const ScreenRect& r) {
    const float eps = 1e-3f;
    for (const TextLine& l : layout.lines) {
        const float top = l.origin.y - font().ascent(layout.size);
        const float bottom = l.origin.y + font().descent(layout.size);
        if (l.origin.x < r.x - eps || l.origin.x + l.width > r.x + r.width + eps || top < r.y - eps ||
            bottom > r.y + r.height + eps)
            return ::testing::AssertionFailure()
                   << "\"" << utf8(l.text) << "\" spans x " << l.origin.x << ".." << l.origin.x + l.width
                   << ", y " << top << ".." << bottom;
        if (l.width != font().width(l.text, layout.size))
            return ::testing::AssertionFailure() << "\"" << utf8(l.text) << "\" is not as wide as it says";
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> words_of(const TextLayout& layout) {
    std::string all;
    for (const TextLine& l : layout.lines)
        all += utf8(l.text) + " ";
    return words_of(all);
}

struct LayoutCase {
    const char* name;
    std::string text;
    ScreenRect rect;
    float size;
    std::size_t lines;
    bool shrinks;
};

class TextLayoutWrapTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayoutWrapTest, KeepsEveryWordInsideTheRectangle) {
    const LayoutCase& c = GetParam();
    const TextLayout layout = layout_text(font(), c.text, c.rect, c.size);
    EXPECT_TRUE(inside(layout, c.rect));
    EXPECT_EQ(layout.lines.size(), c.lines);
    EXPECT_EQ(words_of(layout), words_of(c.text)) << "lines break between words, and only there";
    if (c.shrinks) {
        EXPECT_LT(layout.size, c.size);
        // Shrunk no further than it had to: a little larger no longer fits.
        const TextLayout larger = layout_text(font(), c.text, c.rect, layout.size * 1.05f);
        EXPECT_LT(larger.size, layout.size * 1.05f);
    } else {
        EXPECT_EQ(layout.size, c.size);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextLayout, TextLayoutWrapTest,
    ::testing::Values(LayoutCase{"Fits", "PLAY", {0, 0, 320, 96}, 44, 1, false},
                      LayoutCase{
                          "Wraps", "the character carousel is on its way", {100, 50, 300, 200}, 28, 3, false},
                      LayoutCase{"NewlinesBreak", "RESUME\nGAME", {0, 0, 600, 200}, 30, 2, false},
                      LayoutCase{"ShrinksWhenTheLinesDoNotFitTheHeight",
                                 "try again, or skip to the next level",
                                 {0, 0, 300, 50},
                                 26,
                                 2,
                                 true},
                      // One word cannot wrap; only a smaller size fits it across.
                      LayoutCase{"ShrinksALongWord", "CHAMPIONSHIP", {0, 0, 120, 80}, 40, 1, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(TextLayoutAlignTest, AlignsEachLineAndCentresTheBlock) {
    const ScreenRect r{100, 200, 250, 300};
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        const TextLayout layout = layout_text(font(), "SKIP LEVEL NOW OR NEVER", r, 30, align);
        ASSERT_EQ(layout.lines.size(), 2u);
        for (const TextLine& l : layout.lines) {
            const float expected = align == TextAlign::Left     ? r.x
                                   : align == TextAlign::Center ? r.x + (r.width - l.width) * 0.5f
                                                                : r.x + r.width - l.width;
            EXPECT_FLOAT_EQ(l.origin.x, expected) << static_cast<int>(align);
        }
        // The block of lines sits as far from the top as from the bottom.
        const float top = layout.lines.front().origin.y - font().ascent(30);
        const float bottom = layout.lines.back().origin.y + font().descent(30);
        EXPECT_NEAR(top - r.y, r.y + r.height - bottom, 1e-3f);
    }
}

// Spaces written between words stay within a line (a requirement's "level 3    $500"); where a line
// breaks they go, and a line never starts with them.
TEST(TextLayoutSpacingTest, KeepsTheSpacingWrittenWithinALineAndDropsItAtABreak) {
    const TextLayout one = layout_text(font(), "Available at level 3    $500", {0, 0, 680, 44}, 26);
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(utf8(one.lines[0].text), "Available at level 3    $500");
    const TextLayout two = layout_text(font(), "left    right", {0, 0, 60, 200}, 20);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(utf8(two.lines[0].text), "left");
    EXPECT_EQ(utf8(two.lines[1].text), "right");
    const TextLayout lead = layout_text(font(), "  centred  ", {0, 0, 300, 44}, 20);
    ASSERT_EQ(lead.lines.size(), 1u);
    EXPECT_EQ(utf8(lead.lines[0].text), "centred");
}

TEST(TextLayoutCutTest, WhatCannotFitEvenAtTheSmallestSizeIsCutNotSpilled) {
    const ScreenRect r{10, 10, 40, 8}; // room for one line at the smallest size
    const TextLayout layout = layout_text(font(), "a label far too long for a box this small", r, 30);
    EXPECT_EQ(layout.size, kMinTextSize);
    EXPECT_FALSE(layout.lines.empty());
    EXPECT_TRUE(inside(layout, r));
    // Nothing at all fits a rectangle with no room.
    EXPECT_TRUE(layout_text(font(), "x", {0, 0, 0, 50}, 30).lines.empty());
    EXPECT_TRUE(layout_text(font(), "x", {0, 0, 50, 1}, 30).lines.empty());
}

TEST(TextLayoutCutTest, AReadableFloorStopsTheShrinkingAndLeavesSmallerLabelsAlone) {
    const float floor = engine::Text::kReadableSize;
    struct Case {
        const char* text;
        ScreenRect rect;
        float size;
        float expected; // the size set
    };
    const Case cases[] = {
        // The flight of a long hint into a tiny box: stops at the floor, cut, never spills.
        {"tap when the marker is over the hoop, then watch it drop", {0, 0, 120, 30}, 30, floor},
        // Fits at its own size: unchanged.
        {"SHOOT", {0, 0, 220, 100}, 38, 38},
        // Shrinks, but the size it fits at is above the floor.
        {"LEVEL FAILED", {0, 0, 300, 70}, 52, -1},
        // Asked for smaller than the floor: keeps its own size.
        {"fine print", {0, 0, 200, 40}, 12, 12},
    };
    for (const Case& c : cases) {
        const TextLayout layout = layout_text(font(), c.text, c.rect, c.size, TextAlign::Center, floor);
        if (c.expected > 0)
            EXPECT_FLOAT_EQ(layout.size, c.expected) << c.text;
        else
            EXPECT_TRUE(layout.size >= floor && layout.size < c.size) << c.text << " " << layout.size;
        EXPECT_FALSE(layout.lines.empty()) << c.text;
        EXPECT_TRUE(inside(layout, c.rect)) << c.text;
    }
}

TEST(TextLayoutUtf8Test, DecodesAndMarksWhatIsBroken) {
    EXPECT_EQ(decode_utf8("a\xc3\xa9\xe2\x82\xac"), U"a\u00e9\u20ac");
    EXPECT_EQ(decode_utf8("\xf0\x9f\x8f\x80"), U"\U0001F3C0");
    EXPECT_EQ(decode_utf8("\xff"), U"\ufffd");
    EXPECT_EQ(decode_utf8("\xe2\x82"), U"\ufffd");     // cut short at the end
    EXPECT_EQ(decode_utf8("\xe2\x82x"), U"\ufffdx");   // cut short before a letter, which stays
    EXPECT_EQ(decode_utf8("\xc0\xaf"), U"\ufffd");     // an overlong slash
    EXPECT_EQ(decode_utf8("\xed\xa0\x80"), U"\ufffd"); // a lone surrogate
}

TEST(TextLayoutFontTest, AMissingFontIsAClearError) {
    EXPECT_THROW(Font("/nonexistent/font.ttf"), FontError);
    EXPECT_THROW(Font(SPORTS_TEST_DATA "/../e2e/menu_play.scenario"), FontError);
}

} // namespace
} // namespace app
