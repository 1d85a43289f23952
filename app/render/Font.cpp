/*
 * Turns UTF-8 label text into positioned lines, and single glyphs into coverage bitmaps. A Font
 * loads its file once and scales the font's own units by per_em times the requested size, so its
 * float metrics grow linearly with size. layout_text decodes the string, lets wrap break it into
 * lines measured with Font::width, searches for a size at which they fit the rectangle, and then
 * places the baselines. The rasteriser's types stay behind Font::Impl.
 */
#include "app/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

// The rasteriser is a single header; its implementation lives in this one file, and its own
// warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace app {

// info keeps a pointer into data, so data must not change once stbtt_InitFont has run. Moving a
// Font passes on only the pointer to this struct, which leaves both where they are.
struct Font::Impl {
    std::vector<unsigned char> data; // the rasteriser reads straight from these bytes
    stbtt_fontinfo info{};
    float per_em = 0.0f; // font units to one em
    // In font units, with descent negative below the baseline as the rasteriser reports it.
    int ascent = 0, descent = 0, line_gap = 0;
};

Font::Font(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FontError("cannot read the font " + file.string());
    impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const unsigned char* bytes = impl_->data.data();
    // The rasteriser is given no length, so a file too short for its header is turned away before
    // any byte is read. An empty file ends up here too.
    const int offset = impl_->data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, bytes, offset))
        throw FontError(file.string() + " is not a TrueType font");
    impl_->per_em = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
    stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->line_gap);
}

// Defaulted here because unique_ptr can only destroy Impl where the struct is complete.
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

float Font::ascent(float size) const {
    return static_cast<float>(impl_->ascent) * impl_->per_em * size;
}
float Font::descent(float size) const {
    return static_cast<float>(-impl_->descent) * impl_->per_em * size;
}

// Subtracting the negative descent adds its depth: ascent 1900, descent -500 and gap 100 make 2500
// units, which at 2000 units to the em and size 20 is 25.
float Font::line_height(float size) const {
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->line_gap) * impl_->per_em * size;
}

// Kerning is added in font units before scaling. A character the font lacks maps to glyph 0 and
// takes that glyph's advance.
float Font::advance(char32_t glyph, char32_t next, float size) const {
    const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(glyph));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, index, &advance, &bearing);
    if (next != 0)
        advance += stbtt_GetGlyphKernAdvance(&impl_->info, index,
                                             stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(next)));
    return static_cast<float>(advance) * impl_->per_em * size;
}

// Kerning depends on the neighbour, so the width of a joined string can differ from the sum of its
// parts. That is why wrap measures whole candidate lines.
float Font::width(std::u32string_view text, float size) const {
    float w = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i)
        w += advance(text[i], i + 1 < text.size() ? text[i + 1] : 0, size);
    return w;
}

GlyphBitmap Font::rasterize(char32_t glyph, int pixel_size) const {
    GlyphBitmap out;
    if (pixel_size <= 0) return out;
    const float scale = impl_->per_em * static_cast<float>(pixel_size);
    const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(glyph));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen with y down, so y0 is negative for a glyph that rises above
    // the baseline.
    stbtt_GetGlyphBitmapBox(&impl_->info, index, scale, scale, &x0, &y0, &x1, &y1);
    out.left = x0;
    out.top = y0;
    out.width = std::max(0, x1 - x0);
    out.height = std::max(0, y1 - y0);
    out.alpha.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    // A space has an empty box: it comes back with no pixels and the rasteriser is not asked to
    // draw.
    if (!out.alpha.empty())
        stbtt_MakeGlyphBitmap(&impl_->info, out.alpha.data(), out.width, out.height, out.width, scale, scale,
                              index);
    return out;
}

// The lead byte gives the number of continuation bytes, and each of those adds six bits. For E2 82
// AC, c goes from 0x02 to 0x82 to 0x20AC, the euro sign.
std::u32string decode_utf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            // A stray continuation byte or an impossible lead costs one byte and yields one
            // replacement.
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (; j <= i + static_cast<std::size_t>(extra); ++j) {
            // The byte that breaks a sequence is not consumed, so E2 41 reads as U+FFFD followed
            // by A.
            if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) break;
            c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        const bool complete = j == i + 1 + static_cast<std::size_t>(extra);
        // Smallest code point that needs each length, indexed by extra. It rejects overlong forms:
        // C0 80 decodes to 0, below 0x80.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        const bool valid = complete && c >= kSmallest[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        out += valid ? c : kReplacement;
        i = j;
    }
    return out;
}

namespace {

bool is_space(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r';
}

// A word and the spaces written before it, which it keeps unless it starts a line.
struct Word {
    std::u32string gap;
    std::u32string text;
};

// Spaces after the last word belong to no word and are dropped; a blank paragraph gives an empty
// list.
std::vector<Word> split_words(std::u32string_view paragraph) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < paragraph.size()) {
        const std::size_t gap = i;
        while (i < paragraph.size() && is_space(paragraph[i]))
            ++i;
        std::size_t end = i;
        while (end < paragraph.size() && !is_space(paragraph[end]))
            ++end;
        if (end > i)
            words.push_back({std::u32string(paragraph.substr(gap, i - gap)),
                             std::u32string(paragraph.substr(i, end - i))});
        i = end;
    }
    return words;
}

// Greedy: each line takes as many words as fit. With `break_words` a word wider than a line is cut
// between glyphs instead of overflowing.
std::vector<std::u32string> wrap(const Font& font, std::u32string_view text, float max_width, float size,
                                 bool break_words) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    // The comparison includes text.size(), so a trailing newline still opens a last, empty line:
    // "a\n" gives "a" and "".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(U'\n', start), text.size());
        std::u32string line;
        for (const auto& [gap, word] : split_words(text.substr(start, end - start))) {
            if (break_words && font.width(word, size) > max_width) {
                if (!line.empty()) lines.push_back(std::move(line));
                line.clear();
                for (char32_t c : word) {
                    // A line takes at least one glyph even if that alone is too wide; layout_text
                    // removes such lines afterwards.
                    if (!line.empty() && font.width(line + c, size) > max_width) {
                        lines.push_back(std::move(line));
                        line.clear();
                    }
                    line += c;
                }
                continue;
            }
            // Spacing as written ("level 3    $500") stays within a line; a break swallows it.
            std::u32string candidate = line.empty() ? word : line + gap + word;
            // The first word of a line is taken unmeasured, so an overlong one stands alone and
            // makes the fit test in layout_text fail.
            if (line.empty() || font.width(candidate, size) <= max_width) {
                line = std::move(candidate);
            } else {
                lines.push_back(std::move(line));
                line = word;
            }
        }
        // Pushed even when empty, so blank lines keep their height.
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

} // namespace

TextLayout layout_text(const Font& font, std::string_view text, const engine::ScreenRect& rect, float size,
                       engine::TextAlign align, float min_size) {
    TextLayout out;
    // Written so that NaN sizes land here too.
    if (!(size > 0.0f) || !(rect.width > 0.0f) || !(rect.height > 0.0f) || text.empty()) return out;
    const std::u32string glyphs = decode_utf8(text);
    // Slack for the rounding of sums of advances, far below a pixel.
    const float slack = 1e-3f;
    const auto fits = [&](const std::vector<std::u32string>& lines, float s) {
        if (static_cast<float>(lines.size()) * font.line_height(s) > rect.height + slack) return false;
        return std::all_of(lines.begin(), lines.end(),
                           [&](const std::u32string& l) { return font.width(l, s) <= rect.width + slack; });
    };

    float chosen = size;
    std::vector<std::u32string> lines = wrap(font, glyphs, rect.width, size, false);
    if (!fits(lines, size)) {
        // The floor never exceeds the requested size: size 3 with a minimum of 4 starts at 3,
        // while size 20 with a minimum of 10 starts at 10.
        float lo = std::min(size, std::max(min_size, kMinTextSize));
        std::vector<std::u32string> smallest = wrap(font, glyphs, rect.width, lo, false);
        if (fits(smallest, lo)) {
            // Wrapping makes the fit only roughly monotonic in the size; every size kept was checked.
            float hi = size;
            lines = std::move(smallest);
            // Bisection in which lines always holds the wrap made at lo, already known to fit.
            // Between 4 and 20 the gap of 16 drops below 0.05 after nine halvings; the cap of 16
            // rounds bounds the work for huge sizes.
            for (int i = 0; i < 16 && hi - lo > 0.05f; ++i) {
                const float mid = 0.5f * (lo + hi);
                std::vector<std::u32string> attempt = wrap(font, glyphs, rect.width, mid, false);
                if (fits(attempt, mid)) {
                    lo = mid;
                    lines = std::move(attempt);
                } else {
                    hi = mid;
                }
            }
        } else {
            lines = wrap(font, glyphs, rect.width, lo, true);
            // Only a single glyph wider than the rectangle can still be too wide after breaking
            // words.
            std::erase_if(lines,
                          [&](const std::u32string& l) { return font.width(l, lo) > rect.width + slack; });
            // Whole lines that fit the height: 50 over a line height of 12 leaves room for 4, and
            // later lines are cut. The slack keeps an exact fit from rounding down by one.
            const auto room =
                static_cast<std::size_t>(std::floor((rect.height + slack) / font.line_height(lo)));
            if (lines.size() > room) lines.resize(room);
        }
        chosen = lo;
    }

    out.size = chosen;
    out.line_height = font.line_height(chosen);
    // Two lines of 20 in a height of 100 leave 60, so the block starts 30 below the rectangle's
    // top.
    const float top = rect.y + (rect.height - static_cast<float>(lines.size()) * out.line_height) * 0.5f;
    // The line gap is shared above and below the glyphs so that a single line sits in the middle.
    const float baseline =
        top + (out.line_height - font.ascent(chosen) - font.descent(chosen)) * 0.5f + font.ascent(chosen);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLine line;
        // Measured before the string is moved out on the next step.
        line.width = font.width(lines[i], chosen);
        line.text = std::move(lines[i]);
        float x = rect.x;
        if (align == engine::TextAlign::Center) x += (rect.width - line.width) * 0.5f;
        if (align == engine::TextAlign::Right) x += rect.width - line.width;
        line.origin = {x, baseline + static_cast<float>(i) * out.line_height};
        out.lines.push_back(std::move(line));
    }
    return out;
}

} // namespace app
