#pragma once

#include "app/program/WindowRunner.h"

#include <iosfwd>
#include <string>

namespace engine {
class World;
}

namespace app {

// Everything a window run takes from the program that asked for it.
struct WindowRequest {
    engine::World& world;
    WindowRunSettings settings;
    WindowRunner::Prelude prelude;
    std::string first_scene;
    std::ostream& out;
    std::ostream& err;
};

// Runs the game in a window (WindowRunner::run) and returns its exit code. The desktop program keeps
// the window's code, and with it SDL and GL, in a module it loads only here, so a headless run never
// loads them; a module that cannot be loaded is an error naming it, exit 1. Tests and the page link
// the window in.
int run_window(WindowRequest& request);

// The window run itself, where the window's code is: what run_window comes to.
int run_window_here(WindowRequest& request);

} // namespace app

// The module's one entry, looked up by this name once it is loaded.
extern "C" int sports_game_run_window(app::WindowRequest* request);
