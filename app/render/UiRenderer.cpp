/*
 * Turns the scene's widgets into one growing list of triangles in window pixels and hands that
 * list to GL in as few draw calls as it can. draw sets the GL state and walks the widgets;
 * draw_widget sends images and slider fills to add_shape and labels to add_text. Text samples
 * per-size glyph atlases, which atlas and glyph fill on demand and keep between frames. A batch
 * ends when text needs another texture, when an atlas it reads is about to be replaced, or at the
 * end of the frame. Batched vertices, batch_texture_ and GL's own texture binding have to agree
 * throughout, so code that binds a texture restores the batch's one.
 */
#include "app/render/UiRenderer.h"

#include "app/render/ShaderSource.h"
#include "app/render/Shaders.h"
#include "app/render/VertexAttributes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycast.h"

#include "app/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace app {

namespace {

// Bigger text is drawn from this size's bitmaps, scaled: a title filling the screen needs no giant atlas.
constexpr int kMaxGlyphPixels = 160;
// Atlases grow in height alone, so a shelf never changes width and packed glyphs keep their pixel
// positions.
constexpr int kAtlasWidth = 1024;
// An atlas doubles up to this height, after which glyph() empties it and packs again from the top.
constexpr int kMaxAtlasHeight = 2048;
// Sizes come and go with shrinking labels and window resizes; the least recently used go first.
constexpr std::size_t kMaxAtlases = 16;

// Darkens the colour but leaves alpha, so a translucent button stays as translucent while held.
engine::Vec4 pressed_look(engine::Vec4 c) {
    return {engine::Vec3(c) * 0.7f, c.w};
}

// Pulls the colour 70% of the way to its own brightness and halves the alpha. Pure red has a grey
// of 0.3, so it becomes (0.51, 0.21, 0.21).
engine::Vec4 disabled_look(engine::Vec4 c) {
    const float grey = glm::dot(engine::Vec3(c), engine::Vec3(0.3f, 0.59f, 0.11f));
    return {glm::mix(engine::Vec3(c), engine::Vec3(grey), 0.7f), c.w * 0.5f};
}

// A true result guarantees a parent with a Slider, which draw_widget then dereferences without
// checking again.
bool is_slider_fill(const engine::GameObject& object) {
    const engine::GameObject* parent = object.parent();
    return object.name() == "Fill" && parent && parent->get_component<engine::Slider>();
}

using Polygon = std::vector<engine::Vec2>;

// A polygon given in a unit box (-0.5 .. 0.5 each way, y down), turned by `turn` radians and set in
// the largest square centred in the rectangle.
Polygon placed(std::initializer_list<engine::Vec2> unit, const engine::ScreenRect& r, float turn) {
    // Using the shorter side keeps an icon's proportions: a 200 by 50 rectangle gives a 50 by 50
    // square with 75 units free on either side.
    const float side = std::min(r.width, r.height);
    const float c = std::cos(turn), s = std::sin(turn);
    Polygon out;
    for (engine::Vec2 p : unit)
        out.push_back(r.center() + side * engine::Vec2(c * p.x - s * p.y, s * p.x + c * p.y));
    return out;
}

// The last point is not a repeat of the first; add_shape closes the ring itself.
Polygon ellipse(const engine::ScreenRect& r, engine::Vec2 radii) {
    constexpr int kSteps = 40;
    Polygon points;
    for (int i = 0; i < kSteps; ++i) {
        const float a = 2.0f * engine::math::pi * static_cast<float>(i) / kSteps;
        points.push_back(r.center() + radii * engine::Vec2(std::cos(a), std::sin(a)));
    }
    return points;
}

// The pieces of a shape in its rectangle, each drawn as a fan from its centroid (so each is
// star-shaped about it); empty for a plain rectangle or a name the game does not know. The sport
// icons sit beside the HUD's counters, drawn pointing up and to the right where they point.
std::vector<Polygon> shape(const std::string& sprite, const engine::ScreenRect& r) {
    // With y pointing down a negative turn goes anticlockwise on screen: the unit vector (1, 0)
    // becomes about (0.71, -0.71), up and to the right.
    const float up_right = -0.25f * engine::math::pi;
    const engine::Vec2 c = r.center();
    if (sprite == "round") {
        Polygon points;
        const float radius = 0.25f * std::min(r.width, r.height);
        // Offset from the centre to the centre of a corner's arc. A 100 by 40 rectangle has radius
        // 10 and inner (40, 10), so the arcs touch the edges at 50 and 20.
        const engine::Vec2 inner = engine::Vec2(r.width, r.height) * 0.5f - radius;
        constexpr int kSteps = 6;
        // The order follows the angle: quarter 0 runs from 0 to 90 degrees, which is bottom right
        // with y down, then bottom left, top left and top right.
        const engine::Vec2 corners[] = {
            {inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}, {inner.x, -inner.y}};
        // Both ends of each arc are included, giving 28 points; the straight sides are the joins
        // between one arc's end and the next one's start.
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= kSteps; ++i) {
                const float a =
                    engine::math::pi * 0.5f * (static_cast<float>(k) + static_cast<float>(i) / kSteps);
                points.push_back(c + corners[k] + radius * engine::Vec2(std::cos(a), std::sin(a)));
            }
        return {points};
    }
    if (sprite == "circle") return {ellipse(r, engine::Vec2(r.width, r.height) * 0.5f)};
    if (sprite == "star") {
        Polygon points;
        const float outer = 0.5f * std::min(r.width, r.height);
        for (int i = 0; i < 10; ++i) {
            // From the top point round, the canvas's y pointing down.
            const float a = engine::math::pi * (static_cast<float>(i) / 5.0f - 0.5f);
            // Even points are the tips and odd ones the notches, 36 degrees apart.
            const float radius = i % 2 == 0 ? outer : outer * 0.45f;
            points.push_back(c + radius * engine::Vec2(std::cos(a), std::sin(a)));
        }
        return {points};
    }
    // Sized by the shorter side, so it stays round in an oblong rectangle, where "circle"
    // stretches to fill it.
    if (sprite == "ball") return {ellipse(r, engine::Vec2(0.5f * std::min(r.width, r.height)))};
    if (sprite == "frisbee") {
        const float side = std::min(r.width, r.height);
        return {ellipse(r, {0.5f * side, 0.2f * side})};
    }
    // Shaft, head and tail are separate because the whole outline is not star-shaped about any
    // single point. The tail's notch at x -0.42 lies just behind its centroid at about -0.403, so
    // its fan stays inside the outline; moving these points can break that.
    if (sprite == "arrow")
        return {placed({{-0.5f, -0.03f}, {0.3f, -0.03f}, {0.3f, 0.03f}, {-0.5f, 0.03f}}, r, up_right),
                placed({{0.26f, -0.11f}, {0.5f, 0.0f}, {0.26f, 0.11f}}, r, up_right),
                placed({{-0.5f, -0.11f},
                        {-0.36f, -0.11f},
                        {-0.28f, 0.0f},
                        {-0.36f, 0.11f},
                        {-0.5f, 0.11f},
                        {-0.42f, 0.0f}},
                       r, up_right)};
    if (sprite == "bat")
        return {placed({{-0.48f, -0.035f}, {0.42f, -0.09f}, {0.5f, 0.0f}, {0.42f, 0.09f}, {-0.48f, 0.035f}},
                       r, up_right),
                placed({{-0.5f, -0.07f}, {-0.45f, -0.07f}, {-0.45f, 0.07f}, {-0.5f, 0.07f}}, r, up_right)};
    // Upright, unlike the arrow and the bat, with the two studs as pieces of their own below the
    // sole.
    if (sprite == "boot")
        return {placed({{-0.28f, -0.45f}, {0.06f, -0.45f}, {0.06f, 0.1f}, {-0.28f, 0.1f}}, r, 0.0f),
                placed({{-0.28f, 0.05f}, {0.3f, 0.05f}, {0.45f, 0.15f}, {0.45f, 0.32f}, {-0.28f, 0.32f}}, r,
                       0.0f),
                placed({{-0.24f, 0.32f}, {-0.14f, 0.32f}, {-0.14f, 0.42f}, {-0.24f, 0.42f}}, r, 0.0f),
                placed({{0.2f, 0.32f}, {0.3f, 0.32f}, {0.3f, 0.42f}, {0.2f, 0.42f}}, r, 0.0f)};
    return {};
}

// Has to list each name that shape() handles, plus the empty one for a plain rectangle. A name
// added there but not here would draw correctly and still be logged as unknown.
bool known_sprite(const std::string& sprite) {
    static const char* const kNames[] = {"",      "round", "circle", "star",   "ball",
                                         "arrow", "bat",   "boot",   "frisbee"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return sprite == n; });
}

} // namespace

// What the drawing methods need to know about the current pass. draw() fills the shared part, and
// draw_widget copies it and adds the part that differs per widget.
struct UiRenderer::Frame {
    engine::World* world = nullptr;
    engine::CanvasMapping mapping;
    const engine::Button* pressed = nullptr;
    // Null until draw_widget sets it; add_vertex dereferences it, so shapes can be added only from
    // within a widget.
    const engine::WidgetPlacement* placement = nullptr;
    // Upright text at its own scale lands on whole pixels, which keeps it crisp.
    bool snap = false;
};

UiRenderer::UiRenderer(const std::filesystem::path& font_file) : font_(font_file) {
    program_ = compile_program("ui", shader_source::ui_vertex(), shader_source::ui_fragment());
    window_uniform_ = glGetUniformLocation(program_, "u_window");
    glGenVertexArrays(1, &vertex_array_);
    glGenBuffers(1, &vertex_buffer_);
    // The attribute calls record the bound buffer in the bound vertex array, so both come first.
    // flush() later refills the same buffer object, which leaves this layout valid.
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    float_attribute(0, 2, sizeof(Vertex), offsetof(Vertex, position));
    float_attribute(1, 2, sizeof(Vertex), offsetof(Vertex, uv));
    float_attribute(2, 4, sizeof(Vertex), offsetof(Vertex, color));
    float_attribute(3, 1, sizeof(Vertex), offsetof(Vertex, textured));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    // Atlas does not free its texture itself; that happens here and on eviction in atlas().
    for (auto& [size, a] : atlases_)
        glDeleteTextures(1, &a.texture);
    glDeleteBuffers(1, &vertex_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
    glDeleteProgram(program_);
}

void UiRenderer::draw(engine::World& world, int window_w, int window_h, const engine::Button* pressed) {
    // Reset before the early return, so a window with no area reports zero draw calls rather than
    // the last frame's.
    draw_calls_ = 0;
    if (window_w <= 0 || window_h <= 0) return;
    // Serves as the clock for atlas eviction: an atlas is stamped with this number when it is
    // asked for.
    ++frame_number_;
    Frame frame;
    frame.world = &world;
    frame.mapping = engine::CanvasMapping::fit(window_w, window_h);
    frame.pressed = pressed;
    // The canvas's shape is the window's; the layout below and the next frame's hit tests use it.
    world.services().screen().set_canvas_size(frame.mapping.canvas);

    glViewport(0, 0, window_w, window_h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing over an opaque framebuffer leaves it opaque:
    // source alpha 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(window_uniform_, static_cast<float>(window_w), static_cast<float>(window_h));
    // The sampler reads unit 0, which is made active next, so the later texture binds all land
    // where the shader looks.
    glUniform1i(glGetUniformLocation(program_, "u_atlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    // Other drawing may have changed the binding since the last frame. Forgetting the texture
    // makes the first label bind its own instead of trusting the old one.
    batch_texture_ = 0;
    batch_has_text_ = false;

    // Triangles within a draw call blend in the order they were appended, so a later widget covers
    // an earlier one even when both share a batch.
    engine::for_each_widget(world, [&](engine::GameObject& object, const engine::WidgetPlacement& placement) {
        draw_widget(object, placement, frame);
    });
    // The last batch has nothing after it to trigger a flush, and it needs the vertex array still
    // bound.
    flush();
    glBindVertexArray(0);
}

void UiRenderer::draw_widget(engine::GameObject& object, const engine::WidgetPlacement& placement,
                             const Frame& outer) {
    Frame frame = outer;
    frame.placement = &placement;
    const glm::mat3& m = placement.transform;
    // Exact comparison is intended: an untouched scale is exactly 1, while a tween at 1.001 turns
    // snapping off and lets the text move smoothly. Translation does not matter here.
    frame.snap = m[0][0] == 1.0f && m[1][1] == 1.0f && m[0][1] == 0.0f && m[1][0] == 0.0f;

    const auto* image = object.get_component<engine::Image>();
    if (image && image->enabled()) {
        engine::Vec4 color = image->color;
        // Tints the image on the button's own object; being disabled wins over being pressed.
        if (const auto* button = object.get_component<engine::Button>()) {
            if (!button->interactable)
                color = disabled_look(color);
            else if (button == frame.pressed)
                color = pressed_look(color);
        }
        // A copy, because a fill's width shrinks while its left edge stays put: 200 units at a
        // normalised value of 0.25 become 50.
        engine::ScreenRect rect = placement.rect;
        if (is_slider_fill(object))
            rect.width *= object.parent()->get_component<engine::Slider>()->normalized();
        add_shape(image->sprite, rect, color, frame);
    }

    const auto* slider = object.get_component<engine::Slider>();
    if (slider && slider->enabled()) {
        const engine::GameObject* fill = object.find_child("Fill");
        // A "Fill" child with an Image is scaled on its own visit, so the slider draws a fill here
        // only when there is no such child.
        if (!fill || !fill->get_component<engine::Image>()) {
            engine::ScreenRect rect = placement.rect;
            rect.width *= slider->normalized();
            engine::Vec4 color = kFillColor;
            // The fill fades along with the track: a track at alpha 0.5 halves the fill's alpha
            // too.
            if (image) color.w *= image->color.w;
            add_shape("", rect, color, frame);
        }
    }

    // Added last, so a label lies over the image and fill of its own object.
    const auto* text = object.get_component<engine::Text>();
    if (text && text->enabled()) add_text(object, placement, frame);
}

// Takes a canvas point through the widget's transform and then to window pixels. The final 0 marks
// the vertex as untextured, which lets shapes join a batch whatever atlas is bound.
void UiRenderer::add_vertex(const Frame& frame, engine::Vec2 canvas, engine::Vec4 color) {
    vertices_.push_back({frame.mapping.to_window(frame.placement->apply(canvas)), {0.0f, 0.0f}, color, 0.0f});
}

void UiRenderer::add_shape(const std::string& sprite, const engine::ScreenRect& r, engine::Vec4 color,
                           const Frame& frame) {
    // Written as a negated comparison so that NaN sizes are dropped too. A slider at zero ends
    // here with a width of 0.
    if (!(r.width > 0.0f) || !(r.height > 0.0f) || color.w <= 0.0f) return;
    // The insert succeeds once per name, so a wrong sprite is logged once in the renderer's
    // lifetime and not on every frame.
    if (!known_sprite(sprite) && reported_.insert(sprite).second)
        frame.world->log().write("ui: no sprite is called \"" + sprite + "\"; drawing a plain rectangle");
    const std::vector<Polygon> pieces = shape(sprite, r);
    if (pieces.empty()) {
        const engine::Vec2 a{r.x, r.y}, b{r.x + r.width, r.y}, c{r.x + r.width, r.y + r.height},
            d{r.x, r.y + r.height};
        for (engine::Vec2 p : {a, b, c, a, c, d})
            add_vertex(frame, p, color);
        return;
    }
    for (const Polygon& points : pieces) {
        engine::Vec2 centroid(0.0f);
        for (engine::Vec2 p : points)
            centroid += p;
        centroid /= static_cast<float>(points.size());
        // One triangle per edge, with the modulo closing the ring: a 40-point ellipse becomes 40
        // triangles, or 120 vertices.
        for (std::size_t i = 0; i < points.size(); ++i) {
            add_vertex(frame, centroid, color);
            add_vertex(frame, points[i], color);
            add_vertex(frame, points[(i + 1) % points.size()], color);
        }
    }
}

void UiRenderer::add_text(engine::GameObject& object, const engine::WidgetPlacement& placement,
                          const Frame& frame) {
    // Dereferenced unchecked: draw_widget calls this only for an object with an enabled Text.
    const auto& label = *object.get_component<engine::Text>();
    if (label.color.w <= 0.0f || label.text.empty()) return;
    const TextLayout layout = layout_text(font_, label.text, placement.rect, label.font_size, label.align,
                                          engine::Text::kReadableSize);
    if (layout.lines.empty()) return;
    // Glyphs are rasterised at the size they have in the window: size 24 at scale 1.5 uses
    // 36-pixel bitmaps. Size 200 at scale 2 would want 400 and gets 160, so unit becomes 1.25 and
    // the bitmaps are stretched.
    const int pixels =
        std::clamp(static_cast<int>(std::lround(layout.size * frame.mapping.scale)), 1, kMaxGlyphPixels);
    // The reference holds for the whole label, since map nodes do not move and nothing below asks
    // for another atlas that could evict this one.
    Atlas& a = atlas(pixels);
    use_texture(a.texture);
    // Canvas units per atlas pixel.
    const float unit = layout.size / static_cast<float>(pixels);
    // The rim is the glyphs drawn in its colour at eight offsets round the place, before the glyphs.
    std::vector<std::pair<engine::Vec2, engine::Vec4>> passes;
    if (label.outline > 0.0f && label.outline_color.w > 0.0f) {
        engine::Vec4 rim = label.outline_color;
        // The rim fades with its label, so a tween on the label's alpha takes both out together.
        rim.w *= label.color.w;
        for (int k = 0; k < 8; ++k) {
            const float a = engine::math::pi * 0.25f * static_cast<float>(k);
            passes.push_back({label.outline * engine::Vec2(std::cos(a), std::sin(a)), rim});
        }
    }
    passes.push_back({engine::Vec2(0.0f), label.color});
    for (const auto& [shift, color] : passes)
        add_glyphs(layout, placement, frame, a, unit, shift, color);
}

void UiRenderer::add_glyphs(const TextLayout& layout, const engine::WidgetPlacement& placement,
                            const Frame& frame, Atlas& a, float unit, engine::Vec2 shift,
                            engine::Vec4 color) {
    for (const TextLine& line : layout.lines) {
        engine::Vec2 pen = line.origin + shift;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const char32_t c = line.text[i];
            // May flush the batch when the atlas restarts, which is why it comes before this
            // glyph's vertices are pushed. The reference is good until the next call.
            const Glyph& g = glyph(a, c);
            if (g.bitmap.width > 0 && g.bitmap.height > 0) {
                const engine::Vec2 corner = pen + engine::Vec2(g.bitmap.left, g.bitmap.top) * unit;
                const engine::Vec2 size = engine::Vec2(g.bitmap.width, g.bitmap.height) * unit;
                const engine::Vec2 quad[4] = {corner, corner + engine::Vec2(size.x, 0.0f), corner + size,
                                              corner + engine::Vec2(0.0f, size.y)};
                engine::Vec2 window[4];
                for (int k = 0; k < 4; ++k)
                    window[k] = frame.mapping.to_window(placement.apply(quad[k]));
                // One shift for all four corners keeps the quad's size: a first corner at (10.4,
                // 20.7) moves everything by (-0.4, 0.3). The pen itself is not rounded, so errors
                // do not add up along the line.
                if (frame.snap) {
                    const engine::Vec2 shift = glm::round(window[0]) - window[0];
                    for (engine::Vec2& w : window)
                        w += shift;
                }
                const engine::Vec2 uv0(g.x, g.y), uv1(g.x + g.bitmap.width, g.y + g.bitmap.height);
                const engine::Vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
                for (int k : {0, 1, 2, 0, 2, 3})
                    vertices_.push_back({window[k], uvs[k], color, 1.0f});
                batch_has_text_ = true;
            }
            // Outside the bitmap test, so that spaces move the pen as well. The following
            // character goes along, or 0 at the end of the line, and the layout's size is used
            // rather than the rounded pixel size.
            pen.x += font_.advance(c, i + 1 < line.text.size() ? line.text[i + 1] : 0, layout.size);
        }
    }
}

UiRenderer::Atlas& UiRenderer::atlas(int pixel_size) {
    auto found = atlases_.find(pixel_size);
    if (found != atlases_.end()) {
        found->second.last_used = frame_number_;
        return found->second;
    }
    if (atlases_.size() >= kMaxAtlases) {
        auto oldest = std::min_element(atlases_.begin(), atlases_.end(), [](const auto& x, const auto& y) {
            return x.second.last_used < y.second.last_used;
        });
        // Vertices still waiting may sample this texture, so they are drawn before it is deleted.
        if (oldest->second.texture == batch_texture_) flush();
        glDeleteTextures(1, &oldest->second.texture);
        atlases_.erase(oldest);
    }
    Atlas& a = atlases_[pixel_size];
    a.pixel_size = pixel_size;
    a.last_used = frame_number_;
    a.width = kAtlasWidth;
    a.height = 64;
    // Leaves room for at least two rows of glyphs: 36 pixels need 76 and get 128, 160 pixels need
    // 324 and get 512.
    while (a.height < 2 * (pixel_size + 2))
        a.height *= 2;
    // A copy of the texture in main memory, from which glyph() uploads everything again when the
    // atlas grows.
    a.pixels.assign(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height), 0);
    glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.width, a.height, 0, GL_RED, GL_UNSIGNED_BYTE, a.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Puts the batch's texture back, because use_texture skips the bind when its record already
    // matches.
    glBindTexture(GL_TEXTURE_2D, batch_texture_);
    return a;
}

// Returns the cached glyph, or rasterises it and packs it on the current shelf. The reference
// survives later insertions but not the clearing of a full atlas.
const UiRenderer::Glyph& UiRenderer::glyph(Atlas& a, char32_t c) {
    if (auto found = a.glyphs.find(c); found != a.glyphs.end()) return found->second;
    Glyph g;
    g.bitmap = font_.rasterize(c, a.pixel_size);
    const int w = g.bitmap.width, h = g.bitmap.height;
    // Leaves a free pixel on both sides, so a glyph that passes is sure to fit on a fresh shelf
    // starting at 1.
    if (w > 0 && h > 0 && w + 2 <= a.width) {
        // Starts a new shelf below the tallest glyph of this one: at pen_x 1000 a 30-pixel glyph
        // would reach 1031 of 1024, and with pen_y 1 and a row height of 40 the next shelf begins
        // at 42.
        if (a.pen_x + w + 1 > a.width) {
            a.pen_x = 1;
            a.pen_y += a.row_height + 1;
            a.row_height = 0;
        }
        if (a.pen_y + h + 1 > a.height) {
            glBindTexture(GL_TEXTURE_2D, a.texture);
            if (a.height < kMaxAtlasHeight) {
                // Vertices address the atlas in pixels, so what is batched already stays right.
                a.height *= 2;
                a.pixels.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height), 0);
            } else {
                // Full: start it again. What is batched still reads the old glyphs, so it goes first.
                flush();
                // Glyphs used earlier, even in the same label, are rasterised again when next
                // asked for.
                a.glyphs.clear();
                std::fill(a.pixels.begin(), a.pixels.end(), std::uint8_t{0});
                a.pen_x = a.pen_y = 1;
                a.row_height = 0;
            }
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Specifying the storage anew discards the texture's contents, so the whole copy goes
            // up with it.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.width, a.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         a.pixels.data());
        }
        g.x = a.pen_x;
        g.y = a.pen_y;
        // The copy gets the glyph too; without it the glyph would vanish at the next growth.
        for (int row = 0; row < h; ++row)
            std::copy_n(g.bitmap.alpha.begin() + static_cast<std::ptrdiff_t>(row) * w, w,
                        a.pixels.begin() + static_cast<std::ptrdiff_t>(g.y + row) * a.width + g.x);
        glBindTexture(GL_TEXTURE_2D, a.texture);
        // Bitmap rows are packed without padding; under GL's default alignment of 4, a glyph 13
        // pixels wide would be read as if its rows were 16 bytes long.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, w, h, GL_RED, GL_UNSIGNED_BYTE, g.bitmap.alpha.data());
        glBindTexture(GL_TEXTURE_2D, batch_texture_);
        // The empty pixel between neighbours keeps linear filtering from picking up the next
        // glyph's edge.
        a.pen_x += w + 1;
        a.row_height = std::max(a.row_height, h);
    } else {
        g.bitmap.width = g.bitmap.height = 0; // nothing to draw, or wider than any atlas row
    }
    g.bitmap.alpha.clear();
    g.bitmap.alpha.shrink_to_fit();
    // Glyphs with nothing to draw are cached as well, so a space is not rasterised on each use.
    return a.glyphs[c] = std::move(g);
}

void UiRenderer::use_texture(unsigned int texture) {
    if (texture == batch_texture_) return;
    // A batch holding just shapes need not be drawn first, since they do not sample the texture:
    // three images followed by a label take one draw call, while two labels of different sizes
    // take two.
    if (batch_has_text_) flush();
    batch_texture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Relies on the program, vertex array, buffer and texture that draw() and use_texture have bound.
// Clearing keeps the vector's capacity for the next batch.
void UiRenderer::flush() {
    if (vertices_.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++draw_calls_;
    vertices_.clear();
    batch_has_text_ = false;
}

} // namespace app
