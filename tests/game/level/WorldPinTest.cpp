/*
 * Moves a board in front of, beside and behind a fixed camera, then checks where the score pinned
 * to it lands on screen and how large it is. Each check sets the board's position, runs one frame
 * so the pin can follow, and reads the result from the score's UI offset and local scale.
 */
#include "engine/core/Transform.h"
#include "engine/ui/UiRect.h"
#include "game/level/World_Pin.h"
#include "tests/game/GameFixture.h"

namespace {

// A main camera at the origin looking along +z, and a score pinned to a board `z` metres ahead and
// a little to the right.
class WorldPinTest : public game_test::GameFixture {
protected:
    void stand_board_at(float x, float z) {
        build(R"({"objects": [
            {"name": "Eye", "components": [{"type": "Camera", "main": true, "field_of_view": 60}]},
            {"name": "Board", "transform": {"position": [0, 0, 10]}},
            {"name": "Score", "components": [{"type": "UiRect", "anchor": [0, 0], "size": [100, 50]},
                {"type": "World_Pin", "Target": "/Board", "Distance": 20, "Min_Scale": 0.5, "Max_Scale": 1.5}]}]})");
        at("/Board").transform().set_position({x, 0.0f, z});
        frames(1);
    }
    engine::Vec2 offset() { return component<engine::UiRect>("/Score").offset; }
    float scale() { return at("/Score").transform().local_scale().x; }
};

TEST_F(WorldPinTest, StandsWhereItsTargetShowsSizedByDistanceAndVanishesOffTheView) {
    stand_board_at(0.0f, 40.0f);
    EXPECT_TRUE(component<game::World_Pin>("/Score").on_view());
    EXPECT_NEAR(offset().x, 640.0f, 0.5f);
    EXPECT_NEAR(offset().y, 360.0f, 0.5f);
    EXPECT_NEAR(scale(), 0.5f, 1e-5f); // 20 / 40

    // The distance is the square root of 4 + 256, about 16.12, so the scale is about 1.24, inside
    // the 0.5 to 1.5 limits and therefore unclamped.
    at("/Board").transform().set_position({2.0f, 0.0f, 16.0f});
    frames(1);
    EXPECT_GT(offset().x, 640.0f) << "a target to the right shows right of the centre";
    EXPECT_NEAR(scale(), 20.0f / glm::length(engine::Vec3(2.0f, 0.0f, 16.0f)), 1e-4f);

    // 20 / 5 would give 4, which Max_Scale cuts to 1.5.
    at("/Board").transform().set_position({0.0f, 0.0f, 5.0f});
    frames(1);
    EXPECT_NEAR(scale(), 1.5f, 1e-5f) << "near, it stops growing";

    // The first point is behind the camera; the second is ahead but 100 to the side at depth 10,
    // far outside a 60 degree view.
    for (const engine::Vec3 off : {engine::Vec3(0, 0, -10), engine::Vec3(100, 0, 10)}) {
        at("/Board").transform().set_position(off);
        frames(1);
        EXPECT_FALSE(component<game::World_Pin>("/Score").on_view());
        EXPECT_EQ(scale(), 0.0f);
    }
    // At 20 straight ahead an active board would give scale 1, so the zero can come only from its
    // being inactive.
    at("/Board").set_active(false);
    at("/Board").transform().set_position({0.0f, 0.0f, 20.0f});
    frames(1);
    EXPECT_EQ(scale(), 0.0f) << "an inactive target shows nothing";
}

} // namespace
