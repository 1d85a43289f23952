/*
 * Plays one seeded session from start to end and turns recordings into text that can be replayed
 * or read. run_session draws the whole setup from the seed, fills the store, loads "Boot", lets a
 * RandomPlayer act for the drawn time, then hands the same WindowInput to a RecoveryPolicy that
 * must reach "Main_Menu". Both phases advance through one frame step, which also feeds the
 * recorder. What went wrong is gathered into the SessionResult while the world still exists.
 * replay_header and last_inputs work afterwards, from that result and the recorded file.
 */
#include "tests/soak/SoakSession.h"

#include "app/automation/Recorder.h"
#include "app/program/GameSession.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "tests/soak/ErrorAllowList.h"
#include "tests/soak/KnownFaults.h"
#include "tests/soak/RandomPlayer.h"
#include "tests/soak/RecoveryPolicy.h"
#include "tests/soak/SoakRandom.h"
#include "tests/soak/WindowInput.h"

#include <fstream>
#include <sstream>

namespace soak {

namespace {

// Measured in unscaled time, so a game frozen at time scale 0 still runs into this limit.
constexpr double kRecoverySeconds = 30.0;
constexpr int kLastLevel = 4;

// Frame times a player's machine might run at: the usual 60 fps, and slow ones.
constexpr float kFrameTimes[] = {1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.05f};
// Entries are drawn evenly by index, so listing 1280x720 twice gives it half the sessions.
constexpr std::pair<int, int> kWindows[] = {{1280, 720}, {1280, 720}, {720, 1280}, {2340, 1080}};

// A store from later in the game: coins, levels opened and played, characters bought and chosen,
// the consent answered or not.
std::vector<std::pair<std::string, int>> later_store(SoakRandom& random,
                                                     const std::vector<std::string>& characters) {
    // One store in five gets any amount from 0 to 5000; the others take one of these, which
    // include neighbours such as 99 and 100 or 499 and 500.
    static constexpr int kCoins[] = {0, 99, 100, 240, 499, 500, 1000, 2500, 100000};
    std::vector<std::pair<std::string, int>> keys;
    keys.emplace_back("coins", random.chance(0.2f) ? random.between(0, 5000)
                                                   : kCoins[random.below(std::size(kCoins))]);
    const int unlocked = random.between(0, kLastLevel);
    keys.emplace_back("Unlocked_level", unlocked);
    // Never above the unlocked level: with 2 unlocked, this is 0, 1 or 2.
    keys.emplace_back("Level", random.between(0, unlocked));
    keys.emplace_back("Stars", random.between(0, 3));
    keys.emplace_back("GDPR", random.chance(0.7f) ? 1 : 0);
    // At least one character is owned when there are any, and ownership runs from the front of the
    // list. With five characters and 3 drawn, the first three get a key and Selected_Player is 0,
    // 1 or 2, so the choice is always an owned one.
    const int owned = characters.empty() ? 0 : random.between(1, static_cast<int>(characters.size()));
    for (int i = 0; i < owned; ++i)
        keys.emplace_back(characters[static_cast<std::size_t>(i)], 1);
    keys.emplace_back("Selected_Player", owned > 0 ? random.between(0, owned - 1) : 0);
    return keys;
}

// Gives full object paths, since names alone may repeat, and "nothing" for an empty list so that
// the report never shows a blank.
std::string describe(const std::vector<Clickable>& list) {
    std::string out;
    for (const Clickable& c : list)
        out += (out.empty() ? "" : ", ") + c.button->game_object().path();
    return out.empty() ? "nothing" : out;
}

} // namespace

SessionResult run_session(const SessionPlan& plan) {
    SessionResult result;
    result.seed = plan.seed;
    // Every draw moves this generator on, so adding, dropping or reordering draws changes what all
    // seeds play. The character list takes part too: its length sets a range in later_store.
    SoakRandom random(plan.seed);
    result.dt = kFrameTimes[random.below(std::size(kFrameTimes))];
    std::tie(result.window_w, result.window_h) = kWindows[random.below(std::size(kWindows))];
    if (random.chance(0.35f)) result.store = later_store(random, plan.characters);
    result.heading_on = random.chance(0.6f);
    result.random_seconds = random.uniform(5.0f, static_cast<float>(plan.max_random_seconds));

    // Declared before the session so that it outlives it.
    std::ostringstream session_err;
    app::SessionSettings settings;
    settings.store = "memory";
    settings.seed = plan.seed;
    settings.assets = plan.assets;
    app::GameSession session(settings, session_err);
    engine::World& world = session.world();
    // The keys go in before "Boot" loads, so the first scene already finds them.
    for (const auto& [key, value] : result.store)
        world.store().set_int(key, value);
    // Registered ahead of the load so that "Boot" itself is not missed.
    world.scenes().set_on_switch([&](const std::string& name) { result.scenes_seen.insert(name); });
    world.scenes().load_now("Boot");

    app::Recorder recorder(plan.scenario, world);
    WindowInput input(world, &recorder, result.window_w, result.window_h);
    // Input comes first, then the frame's time is recorded, the world steps, and only then is the
    // input's frame closed. The recording thus holds each input ahead of the frame that reacts to
    // it.
    const auto frame = [&] {
        recorder.frame(result.dt);
        world.step(result.dt);
        input.end_frame();
    };

    RandomPlayer player(world, input, random, result.dt, result.heading_on);
    // Unscaled time again: a pause during random play would otherwise keep this loop from ending.
    while (world.time().unscaled_elapsed() < result.random_seconds) {
        player.act();
        frame();
    }
    player.let_go();

    RecoveryPolicy recovery(world, input, result.dt);
    const double start = world.time().unscaled_elapsed();
    // The scene is tested before the first act, so a session that already stands in "Main_Menu"
    // recovers in 0 s.
    while (world.scenes().active_scene() != "Main_Menu" &&
           world.time().unscaled_elapsed() - start < kRecoverySeconds) {
        recovery.act();
        frame();
    }
    result.recovery_seconds = world.time().unscaled_elapsed() - start;
    // Asked again after the loop, so arriving on the very last frame still counts.
    result.recovered = world.scenes().active_scene() == "Main_Menu";
    if (!result.recovered) {
        result.stuck_in = world.scenes().active_scene();
        result.clickable = describe(clickable_buttons(world));
        result.recovery_taps = recovery.tapped();
        result.time_scale = world.time().scale();
        result.known_fault = known_soft_lock(world);
    }
    recorder.finish();
    // The callback refers to the local result, so it is removed before the function returns.
    world.scenes().set_on_switch({});

    for (const std::string& line : world.log().lines()) {
        // Matches only lines that begin with "error:"; the word further along a line does not
        // count.
        if (line.rfind("error:", 0) != 0) continue;
        if (error_expected(line))
            ++result.allowed_errors;
        else
            result.errors.push_back(line);
    }
    // What the session told its error stream (a store fault) is a fault here too.
    std::istringstream told(session_err.str());
    for (std::string line; std::getline(told, line);)
        result.errors.push_back("stderr: " + line);
    return result;
}

// Starts a session of its own just to read the names. Their order is that of the carousel's
// children, and the list is empty when there is no "/Carousel".
std::vector<std::string> carousel_characters(const std::filesystem::path& assets) {
    std::ostringstream err;
    app::SessionSettings settings;
    settings.assets = assets;
    app::GameSession session(settings, err);
    session.world().scenes().load_now("Character_Selection");
    std::vector<std::string> names;
    if (const engine::GameObject* carousel = session.world().find_path("/Carousel"))
        for (const auto& child : carousel->children())
            names.push_back(child->name());
    return names;
}

std::string replay_header(const SessionResult& result) {
    std::ostringstream out;
    out << "# soak session " << result.seed << ", replay with:\n"
        << "#   sports_game --headless --store memory --seed " << result.seed << " --dt "
        << engine::format_number(result.dt) << " --script FILE\n"
        << "# (played in a " << result.window_w << "x" << result.window_h
        << " window; drags are recorded as pointer down and up only)\n"
        << "store clear\n";
    // These follow "store clear", so a replay starts with exactly the keys the session had.
    for (const auto& [key, value] : result.store)
        out << "store set " << key << ' ' << value << '\n';
    return out.str();
}

std::vector<std::string> last_inputs(const std::filesystem::path& scenario, std::size_t count) {
    // A run of "step" lines (each frame's own time) reads as one line: how many frames, how long.
    std::ifstream in(scenario);
    std::vector<std::string> lines;
    int frames = 0;
    double seconds = 0.0;
    const auto end_steps = [&] {
        // Makes the call harmless when no step is pending, so it can run before every other line.
        if (frames == 0) return;
        lines.push_back("# frames: " + std::to_string(frames) + ", " + engine::format_number(seconds) + " s");
        frames = 0;
        seconds = 0.0;
    };
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("step ", 0) != 0) {
            // The pending run is written first, which keeps the time in front of the input it led
            // up to.
            end_steps();
            lines.push_back(line);
            continue;
        }
        std::istringstream times(line.substr(5));
        for (double t = 0.0; times >> t; ++frames)
            seconds += t;
    }
    // A recording may end in steps, with no later line to close the run.
    end_steps();
    const auto is_time = [](const std::string& l) {
        return l.rfind("advance", 0) == 0 || l.rfind("# frames: ", 0) == 0;
    };
    // Walk back over `count` inputs; the time before each one stays with it.
    std::size_t begin = lines.size();
    std::size_t inputs = 0;
    while (begin > 0 && inputs < count) {
        --begin;
        const std::string& l = lines[begin];
        if (!is_time(l) && l.rfind('#', 0) != 0 && l.rfind("load", 0) != 0) ++inputs;
    }
    // Takes one more line if it is a time. For "tap /A", "advance 0.5", "key Left" and a count of
    // 1, the walk stops at the key and this adds the "advance 0.5".
    if (begin > 0 && is_time(lines[begin - 1])) --begin;
    return {lines.begin() + static_cast<long>(begin), lines.end()};
}

} // namespace soak
