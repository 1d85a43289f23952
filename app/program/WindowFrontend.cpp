/*
 * Draws a window's frame in layers, or the kept frame while the fade holds the world. Each draw
 * asks for the drawable size anew, so a resize shows at once. Until `play` is set there is no
 * pressed button, focus frame or black.
 */
#include "app/program/WindowFrontend.h"

#include "app/program/SessionRecorder.h"
#include "engine/ui/CanvasMapping.h"

#include <algorithm>

namespace app {

namespace {

// The focused control's frame: bright against the game's saturated colours and dark bars alike.
constexpr engine::Vec4 kFocusColor{1.0f, 0.85f, 0.2f, 1.0f};

} // namespace

WindowFrontend::WindowFrontend(const WindowSettings& window, const std::filesystem::path& font)
    : context(window), ui(font) {}

// Defined here because the unique_ptr needs the complete SessionRecorder, which the header only
// declares.
WindowFrontend::~WindowFrontend() = default;

void WindowFrontend::draw(engine::World& world) {
    int width = 0, height = 0;
    size(width, height);
    scene.render(world, width, height);
    ui.draw(world, width, height, play ? play->input().pressed_button() : nullptr);
    draw_focus(width, height);
    // Last, so the black also covers the UI and the focus frame.
    overlay.draw_black(width, height, black());
}

void WindowFrontend::draw_held() {
    int width = 0, height = 0;
    size(width, height);
    overlay.draw_kept_frame(width, height);
    overlay.draw_black(width, height, black());
}

void WindowFrontend::keep_frame() {
    int width = 0, height = 0;
    size(width, height);
    overlay.keep_frame(width, height);
}

float WindowFrontend::black() const {
    return play ? play->fade().black() : 0.0f;
}

void WindowFrontend::draw_focus(int width, int height) {
    if (!play || !play->input().focused_button() || width <= 0 || height <= 0) return;
    const engine::ScreenRect r =
        engine::CanvasMapping::fit(width, height).to_window(play->input().focused_rect());
    // A 720-pixel short side gives 720 / 180 = 4 pixels; below 360 the minimum of 2 holds.
    const float thickness = std::max(2.0f, static_cast<float>(std::min(width, height)) / 180.0f);
    overlay.draw_outline(width, height, {r.x, r.y, r.width, r.height}, thickness, kFocusColor);
}

} // namespace app
