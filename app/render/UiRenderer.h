#pragma once

#include "app/render/Font.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Button;
class GameObject;
class World;
struct CanvasMapping;
struct WidgetPlacement;
} // namespace engine

namespace app {

// Draws the scene's UI over whatever is in the framebuffer: every active widget where its UiRect
// puts it on the canvas that covers the window (CanvasMapping), in hierarchy order, blended, with no depth
// test. Images are coloured shapes (the sprite names a procedural look: "" a rectangle, "round" rounded
// corners, "circle", "star", and the sport icons "ball", "arrow", "bat", "boot", "frisbee"); a button's image
// looks darker while pressed and greyed at half alpha while not interactable; a slider fills its track (or
// scales the width of its child "Fill") by its normalised value; labels are set with layout_text. Tweens show
// through the transforms (see WidgetPlacement) and through the colours they change.
//
// It reads the scene and changes nothing in it; it tells the screen service the canvas's shape
// (Screen::canvas_size), which is what the widgets lay out against. Needs the GL context current from
// construction to destruction.
class UiRenderer {
public:
    // What a slider with no "Fill" child of its own fills its track with.
    static constexpr engine::Vec4 kFillColor{0.3f, 0.8f, 0.35f, 1.0f};

    // Throws FontError for a font it cannot read.
    explicit UiRenderer(const std::filesystem::path& font_file);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws into the current framebuffer of `window_w` x `window_h` pixels; `pressed` is the button
    // the pointer holds down (InputMapper::pressed_button). A window with no area draws nothing.
    void draw(engine::World& world, int window_w, int window_h, const engine::Button* pressed = nullptr);

    const Font& font() const { return font_; }
    // Draw calls of the last frame.
    int draw_calls() const { return draw_calls_; }

private:
    struct Vertex {
        engine::Vec2 position; // window pixels, y down
        engine::Vec2 uv;       // atlas pixels
        engine::Vec4 color;
        float textured;
    };
    struct Glyph {
        int x = 0, y = 0;   // in the atlas
        GlyphBitmap bitmap; // placement only; the pixels live in the atlas
    };
    // The glyphs of one pixel size, packed in rows (shelves) on one texture.
    struct Atlas {
        int pixel_size = 0;
        unsigned int texture = 0;
        int width = 0, height = 0;
        int pen_x = 1, pen_y = 1, row_height = 0;
        std::vector<std::uint8_t> pixels;
        std::unordered_map<char32_t, Glyph> glyphs;
        std::uint64_t last_used = 0;
    };
    struct Frame;

    void draw_widget(engine::GameObject& object, const engine::WidgetPlacement& placement,
                     const Frame& frame);
    void add_shape(const std::string& sprite, const engine::ScreenRect& rect, engine::Vec4 color,
                   const Frame& frame);
    void add_text(engine::GameObject& object, const engine::WidgetPlacement& placement, const Frame& frame);
    void add_glyphs(const TextLayout& layout, const engine::WidgetPlacement& placement, const Frame& frame,
                    Atlas& atlas, float unit, engine::Vec2 shift, engine::Vec4 color);
    void add_vertex(const Frame& frame, engine::Vec2 canvas, engine::Vec4 color);
    Atlas& atlas(int pixel_size);
    const Glyph& glyph(Atlas& atlas, char32_t c);
    void use_texture(unsigned int texture);
    void flush();

    Font font_;
    unsigned int program_ = 0;
    int window_uniform_ = -1;
    unsigned int vertex_array_ = 0;
    unsigned int vertex_buffer_ = 0;
    std::vector<Vertex> vertices_;
    unsigned int batch_texture_ = 0;
    bool batch_has_text_ = false;
    std::map<int, Atlas> atlases_;
    std::uint64_t frame_number_ = 0;
    std::set<std::string> reported_;
    int draw_calls_ = 0;
};

} // namespace app
