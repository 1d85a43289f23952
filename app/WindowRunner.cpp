#include "app/WindowRunner.h"

#include "app/HeadlessRunner.h"
#include "app/Recorder.h"
#include "app/ScenarioRunner.h"
#include "app/WorldEcho.h"
#include "app/audio/AudioMixer.h"
#include "app/input/InputMapper.h"
#include "app/render/SceneRenderer.h"
#include "app/render/Screenshot.h"
#include "app/render/UiRenderer.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>

namespace app {

namespace {

// A longer frame would step physics and timers through whatever the stall hid.
constexpr float kMaxFrame = 0.1f;

} // namespace

std::filesystem::path find_font(const std::filesystem::path& assets) {
    std::filesystem::path shipped = assets / "fonts" / "DejaVuSans.ttf";
    if (std::filesystem::is_regular_file(shipped)) return shipped;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Everything that lives exactly as long as the window, declared in the order it is made: the renderers
// need the context, and the mapper, which reports to the recorder, is torn down before it.
class WindowRunner::Frontend {
public:
    GlContext context;
    SceneRenderer scene;
    UiRenderer ui;
    std::unique_ptr<AudioMixer> audio;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<InputMapper> input;

    explicit Frontend(const WindowRunSettings& settings) : context(settings.window), ui(settings.font) {}

    void size(int& width, int& height) const { context.drawable_size(width, height); }
    void draw(engine::World& world) {
        int width = 0, height = 0;
        size(width, height);
        scene.render(world, width, height);
        ui.draw(world, width, height, input ? input->pressed_button() : nullptr);
    }
};

WindowRunner::WindowRunner(engine::World& world, WindowRunSettings settings, std::ostream& out,
                           std::ostream& err)
    : world_(world), settings_(std::move(settings)), out_(out), err_(err) {}

int WindowRunner::run(std::istream* script, const std::string& first_scene) {
    const bool shooting = !settings_.screenshots.empty();
    settings_.window.offscreen = shooting;
    std::unique_ptr<Frontend> frontend;
    try {
        frontend = std::make_unique<Frontend>(settings_);
    } catch (const GlContextError& e) {
        err_ << "sports_game: " << e.what() << "\n(--headless runs the game without a window)\n";
        return 1;
    } catch (const std::exception& e) {
        err_ << "sports_game: cannot start the window: " << e.what() << '\n';
        return 1;
    }

    std::optional<WorldEcho> echo;
    if (script == nullptr || settings_.trace) echo.emplace(world_, out_, WorldEcho::Backlog::Tell);
    try {
        if (script != nullptr) {
            const int code = ScenarioRunner(world_, settings_.dt, out_, err_).run(*script);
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

bool WindowRunner::poll_events(Frontend& frontend) {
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
        if (frontend.input) frontend.input->handle(event, width, height);
    }
    return open;
}

void WindowRunner::update_screensaver() {
    const bool never_sleep = world_.services().screen().sleep_timeout() == engine::Screen::kNeverSleep;
    if (never_sleep == screensaver_off_) return;
    never_sleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    screensaver_off_ = never_sleep;
}

int WindowRunner::play(Frontend& frontend) {
    frontend.audio = std::make_unique<AudioMixer>(world_.log());
    // The recorder starts after the first scene is in and before it has run a frame, so the script's
    // own "load" replays that frame.
    if (!settings_.record.empty()) frontend.recorder = std::make_unique<Recorder>(settings_.record, world_);
    frontend.input = std::make_unique<InputMapper>(world_, frontend.recorder.get());
    // SDL keeps the screensaver off for any window; the game asks for that itself when it wants it.
    SDL_EnableScreenSaver();
    screensaver_off_ = false;

    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (poll_events(frontend)) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = std::clamp(static_cast<float>(static_cast<double>(now - last) / ticks_per_second),
                                    0.0f, kMaxFrame);
        last = now;
        update_screensaver();
        if (frontend.recorder) frontend.recorder->frame(dt);
        world_.step(dt, [&] { frontend.draw(world_); });
        frontend.input->end_frame();
        frontend.audio->update(world_);
        frontend.context.swap();
    }
    out_.flush();
    return 0;
}

int WindowRunner::shoot(Frontend& frontend) {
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
