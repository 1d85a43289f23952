/*
 * Parses the bytes as JSON and builds scene objects from them, all against one world made on first
 * use. The built roots are dropped at the end of the try block, never attached to that world.
 */
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/io/Json.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "game/register_game.h"
#include "tests/fuzz/FuzzTargets.h"

#include <nlohmann/json.hpp>
#include <string>

namespace fuzz {

namespace {
engine::World& world() {
    static engine::World* w = [] {
        auto* made = new engine::World();
        game::register_game_types(made->registry());
        made->scenes().set_assets(SPORTS_SOURCE_ASSETS);
        return made;
    }();
    return *w;
}
} // namespace

int scene_file(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Read as the game reads a file: a refusal is the expected answer to most inputs.
    try {
        const nlohmann::json doc = engine::parse_json_text(text, "fuzz.json");
        engine::SceneBuilder builder(world().registry(), world().scenes().templates(), "fuzz.json");
        auto roots = builder.build_scene(doc);
        (void)roots;
    } catch (const engine::EngineError&) {
    }
    return 0;
}

} // namespace fuzz
