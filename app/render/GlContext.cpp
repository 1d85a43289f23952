#include "app/render/GlContext.h"

#include "app/render/WindowIcon.h"

#include "app/render/Gl.h"
#include <SDL.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define SPORTS_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPORTS_LEAK_CHECKED 1
#endif
#endif
#ifdef SPORTS_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace app {

namespace {

// The leak-checked build only. Closing the last window unloads the GL driver (Mesa's swrast_dri.so
// under the offscreen driver), and the few blocks the driver keeps to the end of the process are then
// pointed at by nothing: a leak reported in an "<unknown module>", which no suppression can name and
// which failed every sanitizer screenshot run. So the GL library is loaded once more than SDL unloads
// it, and the driver stays loaded, its display open, with its blocks held. (Keeping only the driver's
// code mapped is not enough: the leak checker then trips over its torn-down thread-local storage.)
// What that one load allocates is held on purpose and told to the checker so; leaks of our own, and
// any of the driver's while it is loaded, still show.
void keep_gl_library_loaded() {
#ifdef SPORTS_LEAK_CHECKED
    __lsan_disable();
    SDL_GL_LoadLibrary(nullptr);
    __lsan_enable();
#endif
}

bool has_env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool has_display() {
    return has_env("DISPLAY") || has_env("WAYLAND_DISPLAY");
}

} // namespace

GlContext::GlContext(const WindowSettings& settings) {
    // A hint rather than the environment: it ends with this context, so a later window in the same
    // process (a test run, say) does not inherit the offscreen driver.
    const bool hinted = settings.offscreen && !has_env("SDL_VIDEODRIVER");
    if (hinted) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    try {
        open(settings);
    } catch (const GlContextError&) {
        if (!hinted || !has_display()) {
            if (hinted) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            throw;
        }
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        open(settings);
    }
    if (hinted) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

void GlContext::open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw GlContextError(std::string("cannot open a window: ") + SDL_GetError());
    // SDL falls back to a window nobody sees when it finds no display; a game played there would run
    // unseen until killed. Asked for by name, it is the user's choice.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (!settings.offscreen && !has_env("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GlContextError(
            "cannot open a window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0; the page's canvas is the window, antialiased by the browser.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
#ifdef __EMSCRIPTEN__
    // The canvas is drawn at the device's pixel ratio, so text stays sharp on a phone.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= settings.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    keep_gl_library_loaded();
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, flags);
    if (window_ == nullptr) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GlContextError("cannot open a window: " + why);
    }
    set_window_icon(window_);
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GlContextError("cannot make an OpenGL 3.3 core context: " + why);
    }
    // Without vsync the loop still runs, only hotter; some drivers refuse it and that is fine.
    SDL_GL_SetSwapInterval(settings.vsync && !settings.offscreen ? 1 : 0);
    offscreen_driver_ = driver == "offscreen";
}

GlContext::~GlContext() {
    close();
}

void GlContext::close() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    context_ = nullptr;
    window_ = nullptr;
    offscreen_driver_ = false;
}

void GlContext::drawable_size(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlContext::swap() {
    SDL_GL_SwapWindow(window_);
    // The offscreen driver's surface has nothing to swap, so the software rasterizer never hears that
    // a frame ended and keeps queueing them all (gigabytes within a minute). Finishing also makes a
    // measured frame time include the drawing.
    if (offscreen_driver_) glFinish();
}

std::string GlContext::describe() const {
    const auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s != nullptr ? s : "?");
    };
    return "OpenGL " + text(GL_VERSION) + " on " + text(GL_RENDERER);
}

} // namespace app
