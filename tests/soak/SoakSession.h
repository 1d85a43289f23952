#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace soak {

struct SessionPlan {
    std::uint64_t seed = 1;
    std::filesystem::path assets;
    // Where the session's input is written as a scenario while it plays.
    std::filesystem::path scenario;
    // Characters of the carousel, by the names the store keys them under.
    std::vector<std::string> characters;
    double max_random_seconds = 120.0;
};

// One seeded session: from "Boot" on an empty store, or on a store from later in the game, a random
// phase of play, then a recovery phase that must reach "Main_Menu" within 30 s of game time.
struct SessionResult {
    std::uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    int window_w = 1280, window_h = 720;
    std::vector<std::pair<std::string, int>> store; // what the store held at the start
    double random_seconds = 0.0;
    bool heading_on = false; // the random player favours the buttons that lead on
    std::set<std::string> scenes_seen;
    bool recovered = false;
    double recovery_seconds = 0.0;
    std::string stuck_in;            // the scene when recovery gave up
    std::string clickable;           // what was clickable then
    std::string recovery_taps;       // what recovery tapped
    float time_scale = 1.0f;         // then
    std::string known_fault;         // the known soft-lock it is stuck in, if it is one
    std::vector<std::string> errors; // engine log errors outside the allow-list
    int allowed_errors = 0;
};

SessionResult run_session(const SessionPlan& plan);

// The characters of the carousel, read from the character screen as it loads.
std::vector<std::string> carousel_characters(const std::filesystem::path& assets);

// The session's store setup and its recorded input, as one scenario that replays it headless.
std::string replay_header(const SessionResult& result);
// The last `count` inputs of a recorded scenario, with the time between them; a run of "step" lines
// shows as one line, "# frames: N, S s".
std::vector<std::string> last_inputs(const std::filesystem::path& scenario, std::size_t count);

} // namespace soak
