#pragma once

#include <stdexcept>
#include <string>

struct SDL_Window;

namespace app {

// SDL could not give us a window or an OpenGL 3.3 core context; the message says which step failed.
class GlContextError : public std::runtime_error {
public:
    explicit GlContextError(const std::string& what) : std::runtime_error(what) {}
};

struct WindowSettings {
    std::string title = "Sports Game";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    // Screenshots and tests: a window that is never shown, no vsync, and SDL's offscreen driver, which
    // gives a real GL context (software GL) with no display at all. A driver the user chose in
    // SDL_VIDEODRIVER is kept; where the offscreen one fails and there is a display, that is used.
    bool offscreen = false;
    bool vsync = true;
};

// An SDL window with a current OpenGL 3.3 core context. One per process at a time is all the game
// needs; the video subsystem is reference-counted, so sound can start and stop SDL independently.
class GlContext {
public:
    // Throws GlContextError when the window or the context cannot be made.
    explicit GlContext(const WindowSettings& settings);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    // The size in pixels of what is drawn (larger than the window's on high-density displays).
    void drawable_size(int& width, int& height) const;
    // Shows the frame drawn; under the offscreen driver it also waits until that frame is drawn.
    void swap();
    // "OpenGL 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe": for the log and bug reports.
    std::string describe() const;

private:
    // Throws GlContextError.
    void open(const WindowSettings& settings);
    void close();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_driver_ = false;
};

} // namespace app
