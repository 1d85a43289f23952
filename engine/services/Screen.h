#pragma once

#include "engine/math/Math.h"

namespace engine {

// The device screen as the game sees it.
class Screen {
public:
    static constexpr int kNeverSleep = -1;
    int sleep_timeout() const { return sleep_timeout_; }
    // The windowed frontend keeps the screensaver off while this is kNeverSleep.
    void set_sleep_timeout(int seconds) { sleep_timeout_ = seconds; }
    // The UI canvas in canvas units: its shorter side is always 720, its longer side follows the
    // window's shape (CanvasMapping::fit). Widgets lay out against it, so a corner stays a corner on
    // a portrait phone and an ultra-wide monitor alike. The frontend sets it each frame it draws.
    Vec2 canvas_size() const { return canvas_size_; }
    void set_canvas_size(Vec2 size) { canvas_size_ = size; }
    // The player asked to end the game (a desktop's Quit): a windowed frontend closes its window
    // after the frame. Where nothing can close (headless runs) the request only stands.
    void request_close() { close_requested_ = true; }
    bool close_requested() const { return close_requested_; }

private:
    int sleep_timeout_ = 0;
    Vec2 canvas_size_{1280.0f, 720.0f};
    bool close_requested_ = false;
};

} // namespace engine
