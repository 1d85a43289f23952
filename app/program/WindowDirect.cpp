#include "app/program/WindowLauncher.h"

namespace app {

// Linked in: the window's code is part of this program.
int run_window(WindowRequest& request) {
    return run_window_here(request);
}

} // namespace app
