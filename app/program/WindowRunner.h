#pragma once

#include "app/program/Assets.h"
#include "app/program/Options.h"
#include "app/render/GlContext.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

class SessionRecorder;
class WindowFrontend;

struct WindowRunSettings {
    WindowSettings window;
    // Screenshot runs step at this fixed frame time, so the same command gives the same pictures.
    float dt = 1.0f / 60.0f;
    // Any at all makes the run offscreen and deterministic; it ends after the last one.
    std::vector<ScreenshotRequest> screenshots;
    // Makes what writes the played session down, once the first scene is in; empty: nothing is.
    std::function<std::unique_ptr<SessionRecorder>(engine::World&)> recorder;
    std::filesystem::path font; // the UI's typeface
};

// The game in an SDL window: events to the input mapper, the world stepped on real time (at most a
// tenth of a second a frame, so a stall does not tunnel through the physics), the scene and then the
// UI drawn, sound updated, buffers swapped. Closing the window ends the run with 0.
//
// With screenshots it runs offscreen at the fixed frame time instead and writes a PNG at each moment.
class WindowRunner {
public:
    WindowRunner(engine::World& world, WindowRunSettings settings, std::ostream& out, std::ostream& err);
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Runs `prelude` first when given (a script that sets the game up, drawing nothing; it returns
    // an exit code) and then the window from where it left off; without one it starts at
    // `first_scene`. Returns the exit code: 0, or 1 when the window cannot open, the prelude fails or
    // a scene or file cannot be loaded or written.
    using Prelude = std::function<int()>;
    int run(const Prelude& prelude = {}, const std::string& first_scene = "Boot");

private:
    int play(WindowFrontend& frontend);
    int shoot(WindowFrontend& frontend);
    // False when the window was closed.
    bool poll_events(WindowFrontend& frontend);
    void update_screensaver();

    engine::World& world_;
    WindowRunSettings settings_;
    std::ostream& out_;
    std::ostream& err_;
    bool screensaver_off_ = false;
};

} // namespace app
