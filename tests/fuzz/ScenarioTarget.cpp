#include "app/automation/ScenarioRunner.h"
#include "app/automation/ScriptTokenizer.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/store/MemoryStore.h"
#include "game/register_game.h"
#include "tests/fuzz/FuzzTargets.h"

#include <sstream>
#include <string>
#include <vector>

namespace fuzz {

namespace {
// Commands that run time may ask for hours of frames; the harness keeps each input to a few, so the
// fuzzer spends its time on parsing and on what the commands touch.
bool runs_long(const std::string& line) {
    std::vector<app::ScriptToken> tokens;
    try {
        tokens = app::tokenize_script_line(line);
    } catch (const std::exception&) {
        return false; // the runner reports the bad line itself
    }
    if (tokens.size() < 2 || (tokens[0].text != "frames" && tokens[0].text != "advance")) return false;
    try {
        return std::stod(tokens[1].text) > 3.0;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

int scenario(const std::uint8_t* data, std::size_t size) {
    engine::World world;
    game::register_game_types(world.registry());
    world.scenes().set_assets(SPORTS_TEST_DATA "/game/assets");
    engine::MemoryStore store;
    world.set_store(&store);
    std::ostringstream out, err;
    app::ScenarioRunner runner(world, 1.0f / 60.0f, out, err);
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    int lines = 0;
    while (std::getline(script, line) && ++lines <= 64) {
        if (runs_long(line)) continue;
        try {
            runner.run_line(line);
        } catch (const std::exception&) {
            // A failing line is reported by the runner's caller; the next line still runs.
        }
    }
    return 0;
}

} // namespace fuzz
