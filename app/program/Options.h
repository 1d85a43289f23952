#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// A command line the game cannot run with; main prints it and exits with code 2.
class OptionError : public std::runtime_error {
public:
    explicit OptionError(const std::string& what) : std::runtime_error(what) {}
};

// A picture of the window written to `file` once `at` unscaled seconds have run (after the script,
// when there is one).
struct ScreenshotRequest {
    std::filesystem::path file;
    double at = -1.0; // below 0 until its --at is read
};

// The range of --dt, in seconds.
constexpr float min_dt = 1e-4f;
constexpr float max_dt = 1.0f;

// What the command line asks for. Values are checked here, so the rest of the program can trust them.
struct Options {
    bool help = false;
    bool headless = false;
    bool check_scenes = false;
    // --arrange SCENE: run the carousel layout and save it into the scene file; --author OP adds an
    // authoring operation after the pass.
    std::string arrange;
    std::vector<std::string> author_operations;
    std::filesystem::path script;
    // Empty: the user's progress file. "memory": nothing is kept after the run.
    std::string store;
    float dt = 1.0f / 60.0f;
    std::uint64_t seed = 1;
    std::filesystem::path assets; // empty: app::find_assets()
    // --autoplay plays to pass, --autoplay=fail to lose; --level N starts at that level.
    bool autoplay = false;
    bool autoplay_to_fail = false;
    int level = -1;
    bool trace = false; // with a script: also print scene changes and log lines as they happen
    // Print "stored KEY = VALUE" once each write to the store has returned (a batch once it commits).
    bool trace_store = false;
    float seconds = 10.0f; // headless without a script: how long to run, in unscaled time
    int window_width = 1280;
    int window_height = 720;
    bool fullscreen = false;
    // In ascending order of time; any at all runs the window offscreen at the fixed frame time.
    std::vector<ScreenshotRequest> screenshots;
    std::filesystem::path record; // empty: the window session is not written down
};

// Parses the arguments after the program name; throws OptionError naming the offending option.
// Both "--dt 0.5" and "--dt=0.5" are accepted.
Options parse_options(const std::vector<std::string>& args);

// The --help text.
std::string usage();

} // namespace app
