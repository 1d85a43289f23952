/*
 * Checks which material each part of a dressed character wears by comparing the colours of shared
 * materials. The fixture tests build a one-item scene from JSON, change the skin through the
 * item's record and look for the result on the model. The last test drives the real character
 * scene through its buttons. The model follows the record when a frame runs, so each change needs
 * a frame before its check.
 */
#include "game/selection/Outfit.h"
#include "engine/media/Renderer.h"
#include "engine/ui/Button.h"
#include "game/selection/ItemsManager.h"
#include "game/selection/SelectorManager.h"
#include "tests/game/GameFixture.h"

namespace {

// One carousel item: the record's renderer, and a model whose shirt is two parts.
const char* const kItem = R"({"name": "Ada", "components": [
      {"type": "ItemsManager", "Materials": ["Red", "Blue"]},
      {"type": "Outfit", "Model": "Model", "Shirt": "Hips/Shape", "Lock": "Lock"}],
    "children": [
      {"name": "Skin", "components": [{"type": "MeshRenderer", "mesh": 0, "material": "Red"}]},
      {"name": "Model", "children": [
        {"name": "Hips", "children": [
          {"name": "Shape", "components": [{"type": "MeshRenderer", "mesh": 0, "material": "Shirt"}]},
          {"name": "Sleeve", "components": [{"type": "MeshRenderer", "mesh": 0, "material": "Shirt"}]},
          {"name": "Head", "components": [{"type": "MeshRenderer", "mesh": 0, "material": "Face"}]}]}]}]})";

class OutfitTest : public game_test::GameFixture {
protected:
    // The item is spliced into the objects array, so its material names must match the keys of the
    // table before it. The five colours all differ, which lets a colour stand for a material in
    // the checks.
    void SetUp() override {
        build(std::string(R"({"materials": {"Red": {"color": [1, 0, 0, 1]}, "Blue": {"color": [0, 0, 1, 1]},
            "Shirt": {"color": [1, 1, 0, 1]}, "Face": {"color": [1, 0.8, 0.6, 1]},
            "Lock": {"color": [0.1, 0.1, 0.1, 1]}}, "objects": [)") +
              kItem + "]}");
        frames(1);
    }
    engine::Vec4 color(const std::string& path) {
        return component<engine::Renderer>(path).shared_material()->color;
    }
    engine::Vec4 shirt() { return color("/Ada/Model/Hips/Shape"); }
    engine::Vec4 sleeve() { return color("/Ada/Model/Hips/Sleeve"); }
    engine::Vec4 face() { return color("/Ada/Model/Hips/Head"); }
    game::ItemsManager& record() { return component<game::ItemsManager>("/Ada"); }
    // These repeat the numbers given in SetUp, so the two must change together. The shirt's own
    // yellow has no constant, as the tests expect a skin or the lock in its place.
    const engine::Vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1}, face_colour{1, 0.8f, 0.6f, 1},
        dark{0.1f, 0.1f, 0.1f, 1};
};

TEST_F(OutfitTest, TheShirtWearsTheRecordsSkinAndTheRecordsRendererIsNotDrawn) {
    EXPECT_FALSE(component<engine::Renderer>("/Ada/Skin").enabled());
    EXPECT_EQ(shirt(), red);
    // The outfit names just Hips/Shape, yet the sleeve follows because it shares the Shirt
    // material. The head has Face and keeps it.
    EXPECT_EQ(sleeve(), red);
    EXPECT_EQ(face(), face_colour);
    // The record starts before its first skin, though red already shows. Two steps therefore reach
    // index 1; counted from 0 they would go to 1 and round again to 0, which is red.
    record().SetNewMaterial(true); // skin 0, red
    record().SetNewMaterial(true); // skin 1, blue
    frames(1);
    EXPECT_EQ(shirt(), blue);
    EXPECT_EQ(sleeve(), blue);
    EXPECT_EQ(face(), face_colour);
}

TEST_F(OutfitTest, TheLockLookDarkensTheWholeModelAndTheNextSkinBringsItBack) {
    record().wear_lock(component<game::Outfit>("/Ada").Lock);
    frames(1);
    EXPECT_EQ(shirt(), dark);
    EXPECT_EQ(face(), dark);
    // Unlocked, the record steps to its first skin; the rest of the model is itself again.
    record().reveal_if_unlocked(true);
    frames(1);
    EXPECT_EQ(shirt(), red);
    EXPECT_EQ(sleeve(), red);
    // The face must get Face back, not a skin, so the material a part wore before the lock cannot
    // be lost.
    EXPECT_EQ(face(), face_colour);
}

// The copy the controller shows on its main screen dresses its own model, not the original's.
TEST_F(OutfitTest, ACopyOfTheItemDressesItsOwnModel) {
    engine::GameObject& copy = world.clone(at("/Ada"));
    frames(1);
    auto& copied = copy.require_component<game::ItemsManager>();
    copied.SetNewMaterial(true);
    copied.SetNewMaterial(true); // skin 1, blue
    frames(1);
    // Walks down from the copy itself, not from a world path, so it cannot end at the original's
    // model.
    const auto worn = [&](const char* part) {
        return copy.find_child("Model")
            ->find_child("Hips")
            ->find_child(part)
            ->require_component<engine::Renderer>()
            .shared_material()
            ->color;
    };
    EXPECT_EQ(worn("Shape"), blue);
    EXPECT_EQ(worn("Head"), face_colour);
    EXPECT_EQ(shirt(), red);
}

// The character screen as shipped: the game's five characters on the rig, the locked ones dark,
// and the STYLE button puts another skin on the selected one.
TEST(ShippedCarouselTest, ShowsTheGamesCharactersInTheirSkins) {
    engine::World world;
    game::register_game_types(world.registry());
    world.scenes().set_assets(app::find_assets());
    // Marks consent as given, without which the consent dialog opens over the carousel.
    world.store().set_int("GDPR", 1);
    world.scenes().load_now("Character_Selection");
    world.step(1.0f / 60.0f);
    engine::GameObject& carousel = *world.find_path("/Carousel");
    const std::vector<std::string> names = {"Mia", "Leo", "Zoe", "Max", "Ivy"};
    ASSERT_EQ(carousel.child_count(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        engine::GameObject& item = carousel.child(static_cast<long long>(i));
        EXPECT_EQ(item.name(), names[i]);
        engine::GameObject* head =
            world.find_path("/Carousel/" + names[i] + "/Model/Hips/Spine/Chest/Neck/Head/Shape");
        // Stops here on a missing head, which the next statement would dereference.
        ASSERT_NE(head, nullptr) << names[i];
        const bool dark =
            head->require_component<engine::Renderer>().shared_material()->color ==
            world.find_path("/Carousel")->require_component<game::SelectorManager>().LockMaterial->color;
        // With nothing but the consent stored, only index 0 is unlocked.
        EXPECT_EQ(dark, i > 0) << names[i];
    }
    const auto shirt = [&] {
        return world.find_path("/Carousel/Mia/Model/Hips/Spine/Chest/Shape")
            ->require_component<engine::Renderer>()
            .shared_material()
            ->color;
    };
    const engine::Vec4 first = shirt();
    const auto& skins = carousel.child(0).require_component<game::ItemsManager>().Materials;
    EXPECT_EQ(first, skins.at(0)->color);
    // The STYLE button's halves: each tap a new look, forward or back.
    const auto tap = [&](const char* half) {
        EXPECT_TRUE(world.find_path(std::string("/CanvasSelector/Style/") + half)
                        ->require_component<engine::Button>()
                        .click());
        // The new skin reaches the model in a frame, so the colour is read after one.
        world.step(1.0f / 60.0f);
        return shirt();
    };
    EXPECT_EQ(tap("Next"), skins.at(1)->color);
    EXPECT_EQ(tap("Previous"), first);
    // Stepping back from 0 wraps round the start: the three taps visit 1, 0 and 2.
    EXPECT_EQ(tap("Previous"), skins.at(2)->color);
}

} // namespace
