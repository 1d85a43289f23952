#include "app/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Json.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"
#include "game/register_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Objects built off-world the way a load builds them, templates instanced, no behaviour running.
class Built {
public:
    explicit Built(const fs::path& assets) {
        game::register_game_types(world_.registry());
        world_.scenes().set_assets(assets);
    }

    void scene(const nlohmann::json& doc, const std::string& label) {
        engine::SceneBuilder builder(world_.registry(), world_.scenes().templates(), label);
        auto built = builder.build_scene(doc);
        errors_.insert(errors_.end(), builder.errors().begin(), builder.errors().end());
        roots_.insert(roots_.end(), built.begin(), built.end());
    }

    template <class T> std::vector<T*> all() const {
        std::vector<T*> out;
        for (const auto& root : roots_)
            collect(*root, out);
        return out;
    }

    const std::vector<std::string>& errors() const { return errors_; }

private:
    template <class T> static void collect(const engine::GameObject& object, std::vector<T*>& out) {
        for (T* c : object.get_components<T>())
            out.push_back(c);
        for (const auto& child : object.children())
            collect(*child, out);
    }

    engine::World world_;
    std::vector<std::shared_ptr<engine::GameObject>> roots_;
    std::vector<std::string> errors_;
};

std::vector<fs::path> json_files(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every shipped scene, each with the templates it instances.
void build_shipped_scenes(Built& built) {
    for (const auto& file : json_files(app::find_assets() / "scenes"))
        built.scene(engine::read_json_file(file), file.string());
}

// ---- every button clicks ---------------------------------------------------------------------------

// True when clicking the button plays a sound: one of its wired calls is Play on an AudioSource.
bool clicks(const engine::Button& button) {
    return std::any_of(button.on_click.calls().begin(), button.on_click.calls().end(), [](const auto& call) {
        const engine::GameObject* target = call.target.try_get();
        return target && call.component && call.component->name == "AudioSource" && call.operation &&
               call.operation->name == "Play" && !target->get_components<engine::AudioSource>().empty();
    });
}

std::vector<std::string> silent_buttons(const Built& built) {
    std::vector<std::string> out;
    for (const engine::Button* button : built.all<engine::Button>())
        if (!clicks(*button)) out.push_back(button->game_object().path());
    return out;
}

TEST(ShippedSound, AButtonWithoutAClickIsFound) {
    Built built(app::find_assets());
    built.scene(nlohmann::json::parse(R"({"objects": [
        {"name": "Tap", "components": [{"type": "AudioSource"}]},
        {"name": "Loud", "components": [{"type": "Button", "on_click": [
            {"target": "/Tap", "component": "AudioSource", "op": "Play"}]}]},
        {"name": "Mute", "components": [{"type": "Button", "on_click": [{"target": "/Tap", "op": "SetActive", "arg": true}]}]},
        {"name": "Odd", "components": [{"type": "Button", "on_click": [
            {"target": "/Tap", "component": "AudioSource", "op": "Stop"}]}]}]})"),
                "fixture.json");
    ASSERT_TRUE(built.errors().empty()) << built.errors().front();
    EXPECT_EQ(silent_buttons(built), (std::vector<std::string>{"/Mute", "/Odd"}));
}

// The level templates wire their own controls; these do not click yet and are listed so that a new
// silent button anywhere still fails here.
const std::vector<std::string> kLevelButtonsWithoutAClick = {
    "/Levels/Frisbee/UI/Controls/Left",
    "/Levels/Frisbee/UI/Controls/Right",
    "/Levels/Frisbee/UI/Tutorial/Go",
};

TEST(ShippedSound, EveryButtonInTheShippedScenesClicks) {
    Built built(app::find_assets());
    build_shipped_scenes(built);
    ASSERT_TRUE(built.errors().empty()) << built.errors().front();
    ASSERT_GT(built.all<engine::Button>().size(), 40u) << "the scenes' buttons were all found";
    EXPECT_EQ(silent_buttons(built), kLevelButtonsWithoutAClick);
}

} // namespace
