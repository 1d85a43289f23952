#pragma once

#include "engine/math/Math.h"

namespace app {

// What the window draws over the scene and its UI: the scene change's black, the frame kept from the
// scene that was left while it fades out, and the outline of the control the gamepad or keys focus.
// Window pixels, y down. Needs the GL context current from construction to destruction.
class Overlay {
public:
    Overlay();
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Keeps what the framebuffer shows now (the frame drawn, not yet swapped).
    void keep_frame(int window_w, int window_h);
    // Draws the kept frame over everything.
    void draw_kept_frame(int window_w, int window_h);
    // Black over everything at this alpha; nothing at 0.
    void draw_black(int window_w, int window_h, float alpha);
    // A frame of `thickness` pixels just outside `rect` (x, y, width, height).
    void draw_outline(int window_w, int window_h, engine::Vec4 rect, float thickness, engine::Vec4 color);

private:
    struct Vertex {
        engine::Vec2 position;
        engine::Vec2 uv;
    };
    void begin(int window_w, int window_h);
    void quad(float x, float y, float w, float h, engine::Vec4 color, bool textured);

    unsigned int program_ = 0;
    unsigned int vertex_array_ = 0;
    unsigned int vertex_buffer_ = 0;
    unsigned int kept_ = 0;
    int kept_w_ = 0, kept_h_ = 0;
    int window_uniform_ = -1, color_uniform_ = -1, textured_uniform_ = -1, texture_uniform_ = -1;
};

} // namespace app
