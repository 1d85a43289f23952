#include "app/program/WindowLauncher.h"

#include <utility>

namespace app {

// Runs one window session from a request and returns its exit code; the settings are moved out of
// the request.
int run_window_here(WindowRequest& request) {
    return WindowRunner(request.world, std::move(request.settings), request.out, request.err)
        .run(request.prelude, request.first_scene);
}

} // namespace app

extern "C" int sports_game_run_window(app::WindowRequest* request) {
    return app::run_window_here(*request);
}
