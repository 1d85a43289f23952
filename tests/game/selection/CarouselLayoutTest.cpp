/*
 * Builds small scenes from JSON text, calls the carousel's layout pass by hand and compares where
 * the items and the camera end up with positions worked out from the scene's numbers. The pass
 * comes before any position is read, and the authoring operations work on items it has already
 * placed. The later tests leave the carousel out and drive item records directly: how they step
 * through skins, which renderer they pick, and how a stored value opens them. Only that last test
 * steps a frame.
 */
#include "engine/camera/Camera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/store/Store.h"
#include "game/selection/ItemsManager.h"
#include "game/selection/SelectorEditor.h"
#include "tests/game/GameFixture.h"

#include <cmath>
#include <string>

namespace {

// A mesh whose visible centre sits 0.2 above its object, as a model with its origin at the feet has.
class RaisedMesh : public engine::MeshRenderer {
public:
    // Moves the centre alone and leaves the size as it was, so a shift in the item's placement can
    // come only from the centre.
    engine::Bounds world_bounds() const override {
        engine::Bounds b = MeshRenderer::world_bounds();
        b.center.y += 0.2f;
        return b;
    }
    static void describe(engine::ClassBuilder<RaisedMesh>& c) { c.base<engine::MeshRenderer>(); }
};

// A given first_item takes the place of I0 and the loop then starts at 1, so the carousel still
// gets count children: a count of 2 yields first_item and I1. The carousel stands at height 0.5 on
// purpose for the checks below, which expect items at y 0 and the camera at y 1.5.
std::string layout_scene(int count, int type, const std::string& first_item = "") {
    std::string items = first_item;
    for (int i = first_item.empty() ? 0 : 1; i < count; ++i)
        items += std::string(items.empty() ? "" : ",") + R"({"name": "I)" + std::to_string(i) + R"("})";
    return R"({"objects": [
        {"name": "Cam", "components": [{"type": "Camera"}]},
        {"name": "Carousel", "transform": {"position": [0, 0.5, 0]}, "components": [{"type": "SelectorEditor",
          "MenuCamera": "/Cam", "CameraOffset": 2, "CameraPosition": [4, 1, 0], "CameraRotation": [10, 0, 0],
          "Type": )" +
           std::to_string(type) + R"(, "Radius": 3, "LinearX": 1}],
         "children": [)" +
           items + "]}]}";
}

class CarouselLayoutTest : public game_test::GameFixture {
protected:
    // The type must be registered before a scene that names "RaisedMesh" is built; the constructor
    // runs ahead of each test body.
    CarouselLayoutTest() { world.registry().add<RaisedMesh>("RaisedMesh"); }
    game::SelectorEditor& layout() { return component<game::SelectorEditor>("/Carousel"); }
    engine::Vec3 item(int i) { return at("/Carousel").child(i).transform().position(); }
};

// The step is 360 over the count in whole degrees, so seven items leave a wider gap before the first.
TEST_F(CarouselLayoutTest, CirclePlacesEachItemAtItsWholeDegreeStep) {
    // 360 / 7 is 51.43, cut to 51, so item 6 stands at 6 * 51 = 306 and 54 degrees remain back to
    // item 0. A single item gets a step of 360 and stays at angle 0.
    const struct {
        int count;
        float step;
        int probe;
        float degrees;
    } cases[] = {{5, 72.0f, 1, 72.0f}, {7, 51.0f, 6, 306.0f}, {1, 360.0f, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The cases share one world and each scene uses the same object paths, so the previous one
        // has to go first.
        world.clear_scene();
        build(layout_scene(c.count, 0));
        layout().layout_pass();
        EXPECT_FLOAT_EQ(layout().step_angle(), c.step);
        const float theta = c.degrees * engine::math::deg2rad;
        const engine::Vec3 p = item(c.probe);
        EXPECT_NEAR(p.x, std::cos(theta) * 3.0f, 1e-4f);
        EXPECT_NEAR(p.y, 0.0f, 1e-6f);
        EXPECT_NEAR(p.z, std::sin(theta) * 3.0f, 1e-4f);
        EXPECT_NEAR(item(0).x, 3.0f, 1e-6f);
    }
    world.clear_scene();
    build(layout_scene(5, 0));
    layout().layout_pass();
    // Fixed numbers for the 72 degree item, free of the conversion used above: 3 * cos 72 = 0.927
    // and 3 * sin 72 = 2.853.
    EXPECT_NEAR(item(1).x, 0.927f, 1e-3f);
    EXPECT_NEAR(item(1).z, 2.853f, 1e-3f);
}

TEST_F(CarouselLayoutTest, LineSpacesItemsByHalfTheRadius) {
    build(layout_scene(4, 1));
    layout().layout_pass();
    // Radius 3 gives a spacing of 1.5, so the items stand at x 0, 1.5, 3 and 4.5. These values are
    // exact in a float, which is why plain equality holds.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(item(i), engine::Vec3(1.5f * static_cast<float>(i), 0.0f, 0.0f)) << i;
    EXPECT_EQ(layout().LinearVector, engine::Vec3(1, 0, 0));
}

TEST_F(CarouselLayoutTest, AnItemWhoseVisibleCentreIsRaisedIsPlacedLowerByTheSame) {
    build(layout_scene(2, 0, R"({"name": "I0", "components": [{"type": "RaisedMesh"}]})"));
    layout().layout_pass();
    // Item 0 sits at angle 0, hence x 3; dropping it by 0.2 brings its visible centre back to y 0.
    EXPECT_NEAR(item(0).x, 3.0f, 1e-6f);
    EXPECT_NEAR(item(0).y, -0.2f, 1e-6f);
}

TEST_F(CarouselLayoutTest, CameraLooksDownTheNegativeXAxisWithItsOffsetsAndTilt) {
    build(layout_scene(5, 0));
    layout().layout_pass();
    const engine::Transform& cam = at("/Cam").transform();
    // The carousel is at x 0 and height 0.5: offset 2 and camera x 4 sum to 6, and 0.5 plus camera
    // y 1 gives 1.5.
    EXPECT_TRUE(engine::math::approx_equal(cam.position(), engine::Vec3(6.0f, 1.5f, 0.0f)));
    const engine::Vec3 euler = cam.euler_angles();
    EXPECT_NEAR(euler.x, 10.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 270.0f, 1e-3f);
    // A second pass does not add the tilt twice.
    layout().layout_pass();
    EXPECT_NEAR(cam.euler_angles().x, 10.0f, 1e-3f);
}

// A pass that finds the item list out of date equips every item: a record, and a box that fits the
// mesh on each part with a renderer (on the item itself when it has no parts).
TEST_F(CarouselLayoutTest, NewItemsGetARecordAndCollidersThatFitTheirMesh) {
    // The scene has no camera, so the pass must also get through without one. Neither item starts
    // with a record or a collider.
    build(R"({"objects": [{"name": "Carousel", "components": [{"type": "SelectorEditor"}], "children": [
        {"name": "Bare", "components": [{"type": "MeshRenderer", "size": [1, 2, 1]}]},
        {"name": "Parted", "children": [{"name": "Empty"},
          {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": 3, "size": [0.5, 1.8, 0.5]}]}]}]}]})");
    layout().layout_pass();
    ASSERT_EQ(layout().Items.size(), 2u);
    EXPECT_NE(at("/Carousel/Bare").get_component<game::ItemsManager>(), nullptr);
    EXPECT_EQ(component<engine::BoxCollider>("/Carousel/Bare").size(), engine::Vec3(1, 2, 1));
    // A part without a renderer has no mesh to fit and gets no box.
    EXPECT_EQ(at("/Carousel/Parted/Empty").get_component<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(component<engine::BoxCollider>("/Carousel/Parted/Body").size(), engine::Vec3(0.5f, 1.8f, 0.5f));
    EXPECT_NEAR(component<game::ItemsManager>("/Carousel/Parted").BoundingBox().y, 1.8f, 1e-5f);
}

TEST_F(CarouselLayoutTest, AuthoringOperationsTurnItemsOutwardAndBackUpright) {
    build(layout_scene(4, 0));
    layout().layout_pass();
    layout().LookAtRotation();
    for (int i = 0; i < 4; ++i) {
        const engine::Transform& t = at("/Carousel").child(i).transform();
        const engine::Vec3 outward = glm::normalize(t.position() - at("/Carousel").transform().position());
        // The items stand at y 0, half a unit below the carousel, so outward points slightly down.
        // An item facing level would score 3 / sqrt(9.25) = 0.986 and fail this bound.
        EXPECT_GT(glm::dot(t.forward(), outward), 0.99f) << i;
    }
    layout().ResetItemRotation();
    EXPECT_TRUE(
        engine::math::approx_equal(at("/Carousel").child(2).transform().forward(), engine::Vec3(0, 0, 1)));
}

// Skins cycle with truncating remainders; a record never chosen steps up to skin 0.
TEST_F(CarouselLayoutTest, SkinsCycleUpAndDownAndWrap) {
    // A record that has chosen nothing is at -1, so a step up gives 0. A step down with three
    // skins gives -1 - 1 + 3 = 1, not the last skin, 2. With two skins, down from 0 wraps to 1.
    const struct {
        int skins;
        std::vector<bool> steps;
        std::vector<int> shown;
    } cases[] = {{2, {true, true, true}, {0, 1, 0}},
                 {2, {true, false}, {0, 1}},
                 {1, {true, false, false, true}, {0, 0, 0, 0}},
                 {3, {false}, {1}}};
    for (const auto& c : cases) {
        world.clear_scene();
        std::string skins;
        // Each skin's red value is its own index, so the colour on the mesh tells which skin is
        // really worn, apart from what the record reports.
        for (int i = 0; i < c.skins; ++i)
            skins += std::string(i ? "," : "") + R"({"color": [)" + std::to_string(i) + R"(, 0, 0, 1]})";
        build(R"({"objects": [{"name": "Item", "components": [{"type": "ItemsManager", "Materials": [)" +
              skins + R"(]}], "children": [{"name": "Body", "components": [{"type": "MeshRenderer"}]}]}]})");
        auto& rec = component<game::ItemsManager>("/Item");
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            rec.SetNewMaterial(c.steps[k]);
            EXPECT_EQ(rec.material_selected(), c.shown[k]) << c.skins << " skins, step " << k;
            EXPECT_EQ(component<engine::MeshRenderer>("/Item/Body").shared_material()->color.x,
                      static_cast<float>(c.shown[k]));
        }
    }
}

TEST_F(CarouselLayoutTest, SkinChangesWithoutARendererAreLoggedAndWithoutSkinsIgnored) {
    build(R"({"objects": [
        {"name": "Bare", "components": [{"type": "ItemsManager", "Materials": [{"color": [1, 1, 1, 1]}]}]},
        {"name": "None", "components": [{"type": "ItemsManager"}, {"type": "MeshRenderer"}]}]})");
    // The choice still moves from -1 to 0 when there is no renderer to show it on.
    component<game::ItemsManager>("/Bare").SetNewMaterial(true);
    EXPECT_EQ(component<game::ItemsManager>("/Bare").material_selected(), 0);
    // Reads the newest log line, so it has to come before anything else that might log.
    EXPECT_EQ(world.log().lines().back(), "No Renderer Found");
    // This object does have a renderer, so the empty skin list alone is what keeps the choice at
    // -1.
    component<game::ItemsManager>("/None").SetNewMaterial(true);
    EXPECT_EQ(component<game::ItemsManager>("/None").material_selected(), -1);
}

TEST_F(CarouselLayoutTest, TheRendererIsTheFirstPartThatHasOne) {
    build(R"({"objects": [{"name": "Item", "components": [{"type": "ItemsManager"}, {"type": "MeshRenderer"}],
        "children": [{"name": "Plain"}, {"name": "Shown", "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Alone", "components": [{"type": "ItemsManager"}]}]})");
    // The item has a renderer of its own, yet the child's wins, and the child without one is
    // passed over. Addresses are compared, since two default renderers could look alike.
    EXPECT_EQ(component<game::ItemsManager>("/Item").ItemMesh(),
              &component<engine::MeshRenderer>("/Item/Shown"));
    // With no renderer anywhere the record answers null and a zero size, so callers must check for
    // null.
    EXPECT_EQ(component<game::ItemsManager>("/Alone").ItemMesh(), nullptr);
    EXPECT_EQ(component<game::ItemsManager>("/Alone").BoundingBox(), engine::Vec3(0.0f));
}

// Only the value 1 unlocks; the record never locks itself.
TEST_F(CarouselLayoutTest, StoreValueOneUnlocksAndTwoLeavesLocked) {
    // The store key is the object's name, and the values are in place before the scene is built
    // and its first frame runs. Cy has no stored value and stays unlocked.
    world.store().set_int("Ada", 1);
    world.store().set_int("Bo", 2);
    build(R"({"objects": [{"name": "Ada", "components": [{"type": "ItemsManager", "Locked": true}]},
                          {"name": "Bo", "components": [{"type": "ItemsManager", "Locked": true}]},
                          {"name": "Cy", "components": [{"type": "ItemsManager", "Locked": false}]}]})");
    frames(1);
    EXPECT_FALSE(component<game::ItemsManager>("/Ada").Locked);
    EXPECT_TRUE(component<game::ItemsManager>("/Bo").Locked);
    EXPECT_FALSE(component<game::ItemsManager>("/Cy").Locked);
}

} // namespace
