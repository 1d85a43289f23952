#include "app/program/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/media/Renderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRaycast.h"
#include "game/register_game.h"
#include "game/selection/ItemsManager.h"
#include "game/selection/SelectorManager.h"
#include "game/selection/Wardrobe.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The shipped character screen and gameplay scene, driven through their buttons.
class ShippedSelectionTest : public ::testing::Test {
protected:
    ShippedSelectionTest() {
        game::register_game_types(world.registry());
        world.scenes().set_assets(app::find_assets());
    }
    void load(const std::string& scene) {
        world.scenes().load_now(scene);
        step(1);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            world.step(1.0f / 60.0f);
    }
    engine::GameObject& at(const std::string& path) {
        engine::GameObject* o = world.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    void tap(const std::string& path) {
        EXPECT_TRUE(at(path).require_component<engine::Button>().click()) << path;
        step(1);
    }
    int selected() { return at("/Carousel").require_component<game::SelectorManager>().IndexSelected; }
    int after_key(engine::Key key) {
        world.input().press_key(key);
        step(1);
        return selected();
    }
    engine::Vec4 colour(const std::string& path) {
        return at(path).require_component<engine::Renderer>().shared_material()->color;
    }

    engine::World world;
};

// STYLE on Mia and on Leo, then Leo chosen: in the level Leo, in front, wears the skin chosen for him
// and Mia, off stage, hers. The level's copies of the skins are the carousel's, character by character.
TEST_F(ShippedSelectionTest, TheSkinChosenOnTheCarouselIsWornInTheLevel) {
    world.store().set_int("GDPR", 1);
    world.store().set_int("Leo", 1);
    load("Character_Selection");
    std::map<std::string, std::vector<engine::Vec4>> skins;
    for (const auto& item : at("/Carousel").children())
        for (const auto& skin : item->require_component<game::ItemsManager>().Materials)
            skins[item->name()].push_back(skin->color);
    tap("/CanvasSelector/Style/Next");
    tap("/CanvasSelector/Right");
    tap("/CanvasSelector/Style/Previous");
    tap("/CanvasSelector/Select");
    EXPECT_EQ(world.store().get_int("Selected_Player"), 1);

    world.store().set_int("Level", 0);
    load("Gameplay");
    ASSERT_EQ(at("/Player").child(0).name(), "Leo");
    EXPECT_TRUE(at("/Player/Leo").active_self());
    const std::string chest = "/Hips/Spine/Chest/Shape";
    EXPECT_EQ(colour("/Player/Leo" + chest), skins.at("Leo").at(2));
    EXPECT_EQ(colour("/Player/Mia" + chest), skins.at("Mia").at(1));
    EXPECT_EQ(colour("/Player/Zoe" + chest), skins.at("Zoe").at(0));
    ASSERT_EQ(at("/Wardrobe").child_count(), skins.size());
    for (const auto& entry : at("/Wardrobe").children()) {
        const auto& wardrobe = entry->require_component<game::Wardrobe>();
        std::vector<engine::Vec4> worn;
        for (const auto& skin : wardrobe.Materials)
            worn.push_back(skin->color);
        EXPECT_EQ(worn, skins.at(wardrobe.Character->name())) << entry->name();
    }
}

// Once a level is chosen the loading screen covers the whole character screen: no button shows above
// it, so a tap there opens nothing that the scene switch would then take away.
TEST_F(ShippedSelectionTest, NoButtonReachesAboveTheLoadingScreen) {
    world.store().set_int("GDPR", 1);
    load("Character_Selection");
    tap("/CanvasSelector/Select");
    step(100);
    tap("/Level_Selection/Play");
    ASSERT_TRUE(at("/Overlay/Loading").active_in_scene());
    std::vector<std::string> reached;
    engine::for_each_widget(world, [&](engine::GameObject& o, const engine::WidgetPlacement& placed) {
        if (!o.get_component<engine::Button>()) return;
        const engine::Button* hit = engine::ui_raycast(world, placed.apply(placed.rect.center()));
        if (hit && &hit->game_object() == &o) reached.push_back(o.path());
    });
    EXPECT_TRUE(reached.empty()) << reached.front();
}

// The arrow keys leave the carousel alone under the consent dialog and under the level panel.
TEST_F(ShippedSelectionTest, TheArrowKeysTurnOnlyTheCarouselOnTop) {
    load("Character_Selection");
    ASSERT_TRUE(at("/AdNet_Canvas/Panel").active_in_scene());
    EXPECT_EQ(after_key(engine::Key::Right), 0) << "under the consent dialog";
    tap("/AdNet_Canvas/Panel/Dialog/Allow");
    EXPECT_EQ(after_key(engine::Key::Right), 1);
    EXPECT_EQ(after_key(engine::Key::Left), 0);
    tap("/CanvasSelector/Levels");
    step(100);
    ASSERT_TRUE(at("/Level_Selection").active_in_scene());
    EXPECT_EQ(after_key(engine::Key::Right), 0) << "under the level panel";
    tap("/Level_Selection/Back");
    step(60);
    EXPECT_EQ(after_key(engine::Key::Right), 1) << "back on the carousel";
}

} // namespace
