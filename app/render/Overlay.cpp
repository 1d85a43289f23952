/*
 * Draws coloured or textured rectangles straight onto the window's own framebuffer, over whatever
 * is already there. Each public draw rejects an empty window, calls begin to set the GL state,
 * then sends rectangles through quad, which relies on the program, vertex array and buffer begin
 * left bound. keep_frame copies the back buffer into a texture for a later draw_kept_frame at the
 * same window size. Blending stays on and depth testing and culling stay off afterwards, so what
 * draws next must set its own state.
 */
#include "app/render/Overlay.h"

#include "app/render/ShaderSource.h"
#include "app/render/Shaders.h"
#include "app/render/VertexAttributes.h"

#include "app/render/Gl.h"

#include <cstddef>

namespace app {

Overlay::Overlay() {
    program_ = compile_program("overlay", shader_source::overlay_vertex(), shader_source::overlay_fragment());
    window_uniform_ = glGetUniformLocation(program_, "u_window");
    color_uniform_ = glGetUniformLocation(program_, "u_color");
    textured_uniform_ = glGetUniformLocation(program_, "u_textured");
    texture_uniform_ = glGetUniformLocation(program_, "u_texture");
    glGenVertexArrays(1, &vertex_array_);
    glGenBuffers(1, &vertex_buffer_);
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    float_attribute(0, 2, sizeof(Vertex), offsetof(Vertex, position));
    float_attribute(1, 2, sizeof(Vertex), offsetof(Vertex, uv));
    glBindVertexArray(0);
    glGenTextures(1, &kept_);
    glBindTexture(GL_TEXTURE_2D, kept_);
    // The texture has no mipmaps, and GL's default minifying filter would need them. It is shown
    // at the size it was copied, so nearest is exact.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

Overlay::~Overlay() {
    glDeleteTextures(1, &kept_);
    glDeleteBuffers(1, &vertex_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
    glDeleteProgram(program_);
}

void Overlay::keep_frame(int window_w, int window_h) {
    // Forgetting the old size first means a rejected window leaves no frame to draw: a kept width
    // of 0 never equals a positive window width.
    kept_w_ = kept_h_ = 0;
    if (window_w <= 0 || window_h <= 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindTexture(GL_TEXTURE_2D, kept_);
    // This reallocates the texture at each call, so it follows the window's size. GL_RGB8 drops
    // the framebuffer's alpha, and sampling then gives 1.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 0, 0, window_w, window_h, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    kept_w_ = window_w;
    kept_h_ = window_h;
}

void Overlay::begin(int window_w, int window_h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_w, window_h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(window_uniform_, static_cast<float>(window_w), static_cast<float>(window_h));
    glUniform1i(texture_uniform_, 0);
    glBindVertexArray(vertex_array_);
    // The vertex array does not record this binding, and quad uploads through it.
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
}

void Overlay::quad(float x, float y, float w, float h, engine::Vec4 color, bool textured) {
    // The kept frame's rows run bottom up, the window's top down.
    const Vertex v[6] = {{{x, y}, {0, 1}}, {{x + w, y}, {1, 1}},     {{x + w, y + h}, {1, 0}},
                         {{x, y}, {0, 1}}, {{x + w, y + h}, {1, 0}}, {{x, y + h}, {0, 0}}};
    glUniform4f(color_uniform_, color.x, color.y, color.z, color.w);
    glUniform1i(textured_uniform_, textured ? 1 : 0);
    glBufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void Overlay::draw_kept_frame(int window_w, int window_h) {
    // A resize since it was kept leaves nothing worth showing; the black does the rest.
    if (kept_w_ != window_w || kept_h_ != window_h || window_w <= 0) return;
    begin(window_w, window_h);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, kept_);
    quad(0, 0, static_cast<float>(window_w), static_cast<float>(window_h), {1, 1, 1, 1}, true);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Overlay::draw_black(int window_w, int window_h, float alpha) {
    if (alpha <= 0.0f || window_w <= 0 || window_h <= 0) return;
    begin(window_w, window_h);
    quad(0, 0, static_cast<float>(window_w), static_cast<float>(window_h), {0, 0, 0, alpha}, false);
}

void Overlay::draw_outline(int window_w, int window_h, engine::Vec4 r, float t, engine::Vec4 color) {
    if (window_w <= 0 || window_h <= 0) return;
    begin(window_w, window_h);
    // The top and bottom strips own the corners, so no pixel is blended twice. For r = (10, 20,
    // 100, 30) and t = 2, they start at (8, 18) and (8, 50), each 104 by 2; the sides start at (8,
    // 20) and (110, 20), each 2 by 30.
    quad(r.x - t, r.y - t, r.z + 2 * t, t, color, false);
    quad(r.x - t, r.y + r.w, r.z + 2 * t, t, color, false);
    quad(r.x - t, r.y, t, r.w, color, false);
    quad(r.x + r.z, r.y, t, r.w, color, false);
}

} // namespace app
