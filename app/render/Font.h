#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The faces the game's UI is set in (Debian's fonts-dejavu-core).
inline constexpr const char* kUiFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kUiBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The font file is missing or is not a font the rasteriser reads; the message names the file.
class FontError : public std::runtime_error {
public:
    explicit FontError(const std::string& what) : std::runtime_error(what) {}
};

// A glyph's coverage at one pixel size, rows top first. `left` and `top` place the bitmap's top left
// corner relative to the pen on the baseline, y down.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> alpha;
};

// A TrueType font. Sizes are em sizes in whatever unit the caller lays out in (canvas units for
// labels, pixels for bitmaps); every metric comes back in that unit.
class Font {
public:
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    float ascent(float size) const;  // above the baseline
    float descent(float size) const; // below the baseline, positive
    float line_height(float size) const;
    // From this glyph's pen position to the next one's, kerning included; no next glyph is 0.
    float advance(char32_t glyph, char32_t next, float size) const;
    float width(std::u32string_view text, float size) const;
    GlyphBitmap rasterize(char32_t glyph, int pixel_size) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Malformed bytes read as U+FFFD, so a broken string still shows where it broke.
std::u32string decode_utf8(std::string_view text);

struct TextLine {
    std::u32string text;
    engine::Vec2 origin; // the left end of the line's baseline
    float width = 0.0f;
};

struct TextLayout {
    float size = 0.0f; // what the text was set at: the label's size, or less when that did not fit
    float line_height = 0.0f;
    std::vector<TextLine> lines;
};

// Below this a label is unreadable anyway, so a text too long for its rectangle is cut rather than
// shrunk further.
inline constexpr float kMinTextSize = 4.0f;

// Sets a label's text inside its rectangle: lines wrap between words at the rectangle's width (a
// newline always breaks), the block of lines is centred vertically and each line is aligned within
// the width. When the lines do not fit at `size` it shrinks to the largest size at which they do;
// when nothing fits even at kMinTextSize, long words break anywhere and the lines that still
// overflow are left out. No line ever reaches outside the rectangle.
// `min_size` raises that floor: the HUD never lets a label shrink below a size a player can read
// (engine::Text::kReadableSize), and a label asked for smaller than the floor keeps its own size.
TextLayout layout_text(const Font& font, std::string_view text, const engine::ScreenRect& rect, float size,
                       engine::TextAlign align = engine::TextAlign::Center, float min_size = kMinTextSize);

} // namespace app
