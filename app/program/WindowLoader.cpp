#include "app/program/WindowLauncher.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace app {

namespace {

constexpr const char* module_name = "sports_game_window.so";

// Only the program's own places: beside it (a build) and <prefix>/lib/sports_game (an installed
// game). Never a path from the environment or the working directory, which would let anyone who sets
// those run their code inside the game.
std::array<std::filesystem::path, 2> module_places(const std::filesystem::path& self) {
    return {self.parent_path() / module_name,
            self.parent_path().parent_path() / "lib" / "sports_game" / module_name};
}

} // namespace

int run_window(WindowRequest& request) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        request.err << "sports_game: cannot find the window module " << module_name
                    << ": the program's own path is unknown (" << ec.message()
                    << ")\n(--headless runs the game without a window)\n";
        return 1;
    }
    const auto places = module_places(self);
    for (const std::filesystem::path& place : places) {
        if (!std::filesystem::is_regular_file(place, ec)) continue;
        // Loaded for the rest of the process: SDL's and the driver's own threads and exit handlers
        // may outlive the run.
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* why = dlerror();
            request.err << "sports_game: cannot load the window module " << place.string() << ": "
                        << (why != nullptr ? why : "unknown error")
                        << "\n(--headless runs the game without a window)\n";
            return 1;
        }
        auto* entry = reinterpret_cast<int (*)(WindowRequest*)>(dlsym(module, "sports_game_run_window"));
        if (entry == nullptr) {
            request.err << "sports_game: the window module " << place.string()
                        << " has no entry sports_game_run_window\n";
            return 1;
        }
        return entry(&request);
    }
    request.err << "sports_game: the window module " << module_name << " is missing (looked for "
                << places[0].string() << " and " << places[1].string()
                << ")\n(--headless runs the game without a window)\n";
    return 1;
}

} // namespace app
