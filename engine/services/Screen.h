#pragma once

#include "engine/math/Math.h"
#include "engine/math/ScreenRect.h"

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
    // A banner ad on screen owns a strip across the top of the canvas, this many units tall; every
    // screen lays out in what is left below it (layout_area), the ad's own panels alone use the
    // whole canvas.
    static constexpr float kBannerStrip = 56.0f;
    float top_strip() const { return top_strip_; }
    void set_top_strip(float height) { top_strip_ = height < 0.0f ? 0.0f : height; }
    // The part of the canvas the game's widgets lay out against, in canvas units.
    ScreenRect layout_area() const {
        const float strip = top_strip_ < canvas_size_.y ? top_strip_ : 0.0f;
        return {0.0f, strip, canvas_size_.x, canvas_size_.y - strip};
    }
    // The player asked to end the game (a desktop's Quit): a windowed frontend closes its window
    // after the frame. Where nothing can close (headless runs) the request only stands.
    void request_close() { close_requested_ = true; }
    bool close_requested() const { return close_requested_; }

private:
    int sleep_timeout_ = 0;
    Vec2 canvas_size_{1280.0f, 720.0f};
    float top_strip_ = 0.0f;
    bool close_requested_ = false;
};

} // namespace engine
