#include "app/program/WindowRunner.h"

#include "app/audio/AudioMixer.h"
#include "app/program/FrameLimiter.h"
#include "app/program/HeadlessRunner.h"
#include "app/program/SessionRecorder.h"
#include "app/program/WindowFrontend.h"
#include "app/program/WindowPlay.h"
#include "app/render/Overlay.h"
#include "app/render/SceneRenderer.h"
#include "app/render/Screenshot.h"
#include "app/render/UiRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/CanvasMapping.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

namespace app {

namespace {

// The rate of the display the window is on, 0 when SDL cannot tell.
double display_rate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0.0;
    return mode.refresh_rate;
}

// The game controller subsystem for as long as the window plays; pads already plugged in are
// announced as added once it is up.
class PadSubsystem {
public:
    PadSubsystem() : up_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}
    ~PadSubsystem() {
        if (up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    PadSubsystem(const PadSubsystem&) = delete;
    PadSubsystem& operator=(const PadSubsystem&) = delete;

private:
    bool up_;
};

} // namespace

WindowRunner::WindowRunner(engine::World& world, WindowRunSettings settings, std::ostream& out,
                           std::ostream& err)
    : world_(world), settings_(std::move(settings)), out_(out), err_(err) {}

int WindowRunner::run(const Prelude& prelude, const std::string& first_scene) {
    const bool shooting = !settings_.screenshots.empty();
    settings_.window.offscreen = shooting;
    std::unique_ptr<WindowFrontend> frontend;
    try {
        frontend = std::make_unique<WindowFrontend>(settings_.window, settings_.font);
    } catch (const GlContextError& e) {
        err_ << "sports_game: " << e.what() << "\n(--headless runs the game without a window)\n";
        return 1;
    } catch (const std::exception& e) {
        err_ << "sports_game: cannot start the window: " << e.what() << '\n';
        return 1;
    }

    // The window shows where the ads would be, and so do its pictures: an interstitial at a level's
    // opening is part of what the player sees there. A script may still hide them (ads hidden).
    if (auto* offline = dynamic_cast<engine::OfflineAdService*>(&world_.services().ads()))
        offline->set_placeholders_shown(true);
    // The canvas takes the window's shape at each draw; a script runs its frames before the first
    // one, and what it sets up (pins, placements, the views' widening) must see the window's shape.
    {
        int width = 0, height = 0;
        SDL_GetWindowSize(frontend->context.window(), &width, &height);
        if (width > 0 && height > 0)
            world_.services().screen().set_canvas_size(engine::CanvasMapping::fit(width, height).canvas);
    }
    try {
        if (prelude) {
            const int code = prelude();
            if (code != 0) return code;
        } else {
            try {
                world_.scenes().load_now(first_scene);
            } catch (const std::exception& e) {
                err_ << "error: cannot load scene \"" << first_scene << "\": " << e.what() << '\n';
                return 1;
            }
        }
        return shooting ? shoot(*frontend) : play(*frontend);
    } catch (const std::exception& e) {
        err_ << "sports_game: " << e.what() << '\n';
        return 1;
    }
}

bool WindowRunner::poll_events(WindowFrontend& frontend) {
    // Events come in window coordinates, which are not the drawable's pixels on a high-density screen.
    int width = 0, height = 0;
    SDL_GetWindowSize(frontend.context.window(), &width, &height);
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            open = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            SDL_GetWindowSize(frontend.context.window(), &width, &height);
        if (frontend.play) frontend.play->handle(event, width, height);
    }
    return open;
}

void WindowRunner::update_screensaver() {
    const bool never_sleep = world_.services().screen().sleep_timeout() == engine::Screen::kNeverSleep;
    if (never_sleep == screensaver_off_) return;
    never_sleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    screensaver_off_ = never_sleep;
}

int WindowRunner::play(WindowFrontend& frontend) {
    frontend.audio = std::make_unique<AudioMixer>(world_.log());
    // The recorder starts after the first scene is in and before it has run a frame, so the script's
    // own "load" replays that frame.
    if (settings_.recorder) frontend.recorder = settings_.recorder(world_);
    const PadSubsystem pads;
    frontend.play = std::make_unique<WindowPlay>(world_, frontend.recorder.get());
    InputMapper& input = frontend.play->input();
    // SDL keeps the screensaver off for any window; the game asks for that itself when it wants it.
    SDL_EnableScreenSaver();
    screensaver_off_ = false;
    SDL_Window* window = frontend.context.window();
    FrameLimiter limiter(display_rate(window), SDL_GL_GetSwapInterval() == 0);
    bool cursor_hidden = false;
    bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    int windowed_w = settings_.window.width, windowed_h = settings_.window.height;

    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto seconds_now = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter()) / ticks_per_second;
    };
    double last = seconds_now();
    while (poll_events(frontend) && !world_.services().screen().close_requested()) {
        const double now = seconds_now();
        const float real = static_cast<float>(now - last);
        last = now;
        limiter.observe_frame(real);
        update_screensaver();
        if (input.take_fullscreen_request()) {
            // Our own record of the state: the window's flags follow the window manager's answer,
            // which may come late or, with none running, never.
            fullscreen = !fullscreen;
            if (fullscreen) SDL_GetWindowSize(window, &windowed_w, &windowed_h);
            SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            // Without a window manager to restore it, the window would keep the screen's size.
            if (!fullscreen) SDL_SetWindowSize(window, windowed_w, windowed_h);
        }
        if (input.pad_in_use() != cursor_hidden) {
            cursor_hidden = input.pad_in_use();
            SDL_ShowCursor(cursor_hidden ? SDL_DISABLE : SDL_ENABLE);
        }
        const WindowPlay::Frame frame = frontend.play->frame(real, [&] { frontend.draw(world_); });
        if (frame == WindowPlay::Frame::Held) {
            // The world waits for the fade: neither the recorder nor the scene sees this time pass.
            frontend.draw_held();
        } else if (frame == WindowPlay::Frame::Switched) {
            // The frame just drawn was the last of the scene that was left.
            frontend.keep_frame();
        }
        frontend.audio->update(world_);
        frontend.context.swap();
        const double wait = limiter.wait_after_frame(seconds_now());
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    SDL_ShowCursor(SDL_ENABLE);
    out_.flush();
    return 0;
}

int WindowRunner::shoot(WindowFrontend& frontend) {
    // Moments count from where the script left the world, in whole frames of the fixed time; a moment
    // of 0 is the first frame drawn. Two moments in the same frame share one picture.
    int frames = 0;
    std::optional<Screenshot> picture;
    for (const ScreenshotRequest& shot : settings_.screenshots) {
        const int due = std::max(1, frames_for(shot.at, settings_.dt));
        for (; frames < due; ++frames) {
            if (!poll_events(frontend)) return 0;
            if (frames > 0) frontend.context.swap();
            world_.step(settings_.dt, [&] { frontend.draw(world_); });
            picture.reset();
        }
        try {
            if (!picture) {
                int width = 0, height = 0;
                frontend.size(width, height);
                picture = Screenshot::capture(width, height);
            }
            picture->save_png(shot.file);
        } catch (const std::exception& e) {
            err_ << "sports_game: --screenshot: " << e.what() << '\n';
            return 1;
        }
        out_ << "screenshot " << shot.file.string() << '\n';
    }
    out_.flush();
    return 0;
}

} // namespace app
