#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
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
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return 0;
    engine::SceneBuilder builder(world().registry(), world().scenes().templates(), "fuzz.json");
    try {
        auto roots = builder.build_scene(doc);
        (void)roots;
    } catch (const std::exception&) {
        // A refused file is the expected answer to most inputs.
    }
    return 0;
}

} // namespace fuzz
