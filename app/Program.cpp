/*
 * Drives one run of the executable, from its arguments to its exit code. Arguments, assets folder,
 * store path and script are checked first, and a fault there returns 2 before a session exists.
 * The scene check and the arranger branch off early and never open a GameSession. The other modes
 * share one session and its world: autoplay is tried first, then the window, then a script, and
 * last a plain headless run. An exception thrown while the session is made or run becomes exit
 * code 1.
 */
#include "app/Program.h"

#include "app/automation/Autoplay.h"
#include "app/automation/Recorder.h"
#include "app/automation/ScenarioRunner.h"
#include "app/automation/TracingStore.h"
#include "app/automation/WorldEcho.h"
#include "app/program/Assets.h"
#include "app/program/GameSession.h"
#include "app/program/HeadlessRunner.h"
#include "app/program/Options.h"
#include "app/program/WindowLauncher.h"
#include "app/tools/SceneArranger.h"
#include "app/tools/SceneChecker.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "engine/store/StorePath.h"
#include "game/register_game.h"
#include "game/shell/ProgressKeys.h"

#include <array>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

namespace app {

namespace {

// The checker's result is returned by run_program() as the exit code, unchanged.
int check_scenes(const std::filesystem::path& assets, std::ostream& out) {
    // A world only for its registry: the engine's classes and the game's, as a real load sees them.
    engine::World world;
    game::register_game_types(world.registry());
    return SceneChecker(world.registry()).run(assets, out);
}

} // namespace

int run_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, AfterRun after) {
    Options options;
    try {
        options = parse_options(args);
    } catch (const OptionError& e) {
        err << "sports_game: " << e.what() << "\n(sports_game --help lists the options)\n";
        return 2;
    }
    if (options.help) {
        out << usage();
        return 0;
    }
    const std::filesystem::path assets = find_assets(options.assets);
    if (!std::filesystem::is_directory(assets)) {
        err << "sports_game: --assets: no folder " << assets.string() << '\n';
        return 2;
    }
    if (options.check_scenes) return check_scenes(assets, out);
    if (!options.arrange.empty()) {
        // All operations are checked before arrange_scene() gets any, so one bad entry in the list
        // means none is applied.
        for (const std::string& op : options.author_operations)
            if (!valid_authoring_operation(op)) {
                err << "sports_game: --author takes ResetItemRotation, LookAtRotation or "
                       "UpdateLinearVector=X,Y,Z, not \""
                    << op << "\"\n(sports_game --help lists the options)\n";
                return 2;
            }
        return arrange_scene(assets, {options.arrange, options.author_operations}, out, err);
    }

    if (!options.store.empty() && options.store != "memory") {
        // A path the player typed may hold anything of theirs; only the game's own file is used.
        const std::string refusal = engine::SqliteStore::refusal(options.store);
        // An empty refusal means the path may be used; otherwise the text is the reason shown to
        // the player.
        if (!refusal.empty()) {
            err << "sports_game: --store " << options.store << ": " << refusal
                << "; it is left as it is (give a progress file, a path where nothing is yet, or "
                   "\"memory\")\n";
            return 2;
        }
    }

    // The whole script is read before any of it runs: a read that fails part way must not pass for
    // a shorter script.
    std::optional<std::istringstream> script;
    if (!options.script.empty()) {
        // With an error code the test does not throw: a path that cannot be examined counts as no
        // folder, and the open below reports it.
        std::error_code ignored;
        // On Linux a folder can be opened as a stream and fails only when read, so it is caught
        // here with a clearer message.
        if (std::filesystem::is_directory(options.script, ignored)) {
            err << "sports_game: --script: " << options.script.string()
                << " is a folder, not a scenario file\n";
            return 2;
        }
        std::ifstream file(options.script, std::ios::binary);
        if (!file) {
            err << "sports_game: --script: cannot read " << options.script.string() << '\n';
            return 2;
        }
        std::string text;
        try {
            // Only a real read error throws. The end of the file sets other bits, so it ends the
            // loop below normally.
            file.exceptions(std::ios::badbit);
            std::array<char, 4096> chunk{};
            // The last block usually falls short, which makes read() fail though bytes arrived;
            // gcount() keeps them. A file of 5000 bytes gives 4096, then 904 from a failed read,
            // then 0, which ends the loop.
            while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0)
                text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
        } catch (const std::ios_base::failure& e) {
            err << "sports_game: --script: cannot read " << options.script.string()
                << " to its end: " << e.code().message() << "; nothing of it was run\n";
            return 2;
        }
        script.emplace(std::move(text));
    }
    // A script alone is automation and needs no window; with screenshots it sets up what they show.
    // The bot plays headless.
    const bool windowed = !options.headless && !options.autoplay && (!script || !options.screenshots.empty());

    SessionSettings settings;
    // "memory" is passed on as it is; only an empty option is replaced by the default path.
    settings.store = options.store.empty() ? engine::default_store_path().string() : options.store;
    settings.seed = options.seed;
    settings.assets = assets;
    // Links open only in a window someone plays in, not in headless runs or while screenshots are
    // taken.
    settings.open_links = windowed && options.screenshots.empty();
    settings.process_ends_with_session = after == AfterRun::ProcessExits;
    if (options.trace_store)
        settings.wrap_store = [&out](std::unique_ptr<engine::Store> store) -> std::unique_ptr<engine::Store> {
            return std::make_unique<TracingStore>(std::move(store), out);
        };
    try {
        // Declared before any echo or runner below, so it is destroyed after them; they hold on to
        // its world.
        GameSession session(settings, err);
        const std::string first_scene = options.level >= 0 ? "Gameplay" : "Boot";
        // Level 0 is a real choice and a negative number means none was given. The level goes into
        // the store before the runner is handed "Gameplay", so it is there when that scene starts.
        if (options.level >= 0) game::progress::set_level(session.world().store(), options.level);
        if (options.autoplay) {
            std::optional<WorldEcho> echo;
            // The echo sits outside the `if` in an optional so that it lasts through the whole
            // run; inside, it would be gone before the first frame.
            if (options.trace) echo.emplace(session.world(), out, WorldEcho::Backlog::Tell);
            return run_autoplay(session.world(),
                                options.autoplay_to_fail ? Autoplay::Goal::Fail : Autoplay::Goal::Pass,
                                first_scene, options.dt, out, err);
        }
        if (windowed) {
            WindowRunSettings window;
            window.window.width = options.window_width;
            window.window.height = options.window_height;
            window.window.fullscreen = options.fullscreen;
            window.dt = options.dt;
            window.screenshots = options.screenshots;
            // A factory rather than a finished recorder, because the Recorder constructor throws
            // when no scene is active yet. The closure owns a copy of the file name.
            if (!options.record.empty())
                window.recorder = [file = options.record](engine::World& world) {
                    return std::make_unique<Recorder>(file, world);
                };
            window.font = find_font(assets);
            // A played window tells what happens; a script that only sets up pictures says it when traced.
            std::optional<WorldEcho> echo;
            if (!script || options.trace) echo.emplace(session.world(), out, WorldEcho::Backlog::Tell);
            WindowRunner::Prelude prelude;
            // Captures by reference, which holds because run_window() is called within this scope.
            // Running it uses up the script stream, so it is good for one run. Without a script
            // the prelude stays empty.
            if (script)
                prelude = [&] { return ScenarioRunner(session.world(), options.dt, out, err).run(*script); };
            // `window` and `prelude` are moved from here on, so read settings from the request
            // instead.
            WindowRequest request{
                session.world(), std::move(window), std::move(prelude), first_scene, out, err};
            return run_window(request);
        }
        if (script) {
            engine::World& world = session.world();
            // The backlog stays for the scenario's own "log" command.
            std::optional<WorldEcho> echo;
            if (options.trace) echo.emplace(world, out, WorldEcho::Backlog::Leave);
            return ScenarioRunner(world, options.dt, out, err).run(*script);
        }
        // Named, not a temporary, so that it keeps echoing until the runner returns.
        const WorldEcho echo(session.world(), out, WorldEcho::Backlog::Tell);
        return HeadlessRunner(session.world(), options.dt, out, err).run(options.seconds, first_scene);
    } catch (const std::exception& e) {
        err << "sports_game: " << e.what() << '\n';
        return 1;
    }
}

} // namespace app
