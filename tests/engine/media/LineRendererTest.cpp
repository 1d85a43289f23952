/*
 * Checks the point list of a LineRenderer and the world-space geometry derived from it. The list
 * can be replaced whole, resized or edited by index, and the count follows it. world_points()
 * passes the list through the object's transform unless use_world_space is set, and world_bounds()
 * encloses the result with room for the line's width.
 */
#include "engine/media/LineRenderer.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <functional>
#include <gtest/gtest.h>

namespace engine {
namespace {

class LineRendererTest : public testing::Test {
protected:
    World world;
    GameObject& object = world.create_object("Line");
    LineRenderer* line = object.add_component<LineRenderer>();
};

TEST_F(LineRendererTest, CountResizesKeepingTheFirstPoints) {
    EXPECT_EQ(line->position_count(), 0);
    line->set_positions({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(line->position_count(), 3);

    // Growing keeps the three old points in place and fills indexes 3 and 4 with zero vectors.
    line->set_position_count(5);
    ASSERT_EQ(line->position_count(), 5);
    EXPECT_EQ(line->get_position(2), Vec3(3, 0, 0));
    EXPECT_EQ(line->get_position(4), Vec3(0, 0, 0));

    line->set_position_count(2);
    ASSERT_EQ(line->position_count(), 2);
    EXPECT_EQ(line->get_position(1), Vec3(2, 0, 0));

    line->set_position(1, {7, 8, 9});
    EXPECT_EQ(line->get_position(1), Vec3(7, 8, 9));
    line->set_positions({{4, 4, 4}});
    EXPECT_EQ(line->position_count(), 1) << "the count follows the points given";
    EXPECT_EQ(line->get_position(0), Vec3(4, 4, 4));
}

TEST_F(LineRendererTest, BadCountsAndIndexesAreEngineErrors) {
    line->set_positions({{1, 0, 0}, {2, 0, 0}});
    // With two points the valid indexes are 0 and 1, so -1 and 2 are the nearest bad ones on
    // either side.
    const struct {
        const char* label;
        std::function<void()> call;
    } cases[] = {
        {"negative count", [&] { line->set_position_count(-1); }},
        {"set before the first", [&] { line->set_position(-1, Vec3(0.0f)); }},
        {"set past the last", [&] { line->set_position(2, Vec3(0.0f)); }},
        {"get before the first", [&] { line->get_position(-1); }},
        {"get past the last", [&] { line->get_position(2); }},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(c.call(), EngineError) << c.label;
        // A refused call must leave the list as it was, which also lets the cases share one line.
        EXPECT_EQ(line->position_count(), 2) << c.label;
        EXPECT_EQ(line->get_position(1), Vec3(2, 0, 0)) << c.label;
    }
}

TEST_F(LineRendererTest, LocalPointsFollowTheObjectWorldPointsStay) {
    object.transform().set_local_position({1, 0, 0});
    object.transform().set_local_scale(Vec3(2.0f));
    // The scale applies before the move: (1, 0, 0) doubles to (2, 0, 0) and lands on (3, 0, 0).
    line->set_positions({{0, 0, 0}, {1, 0, 0}, {0, 0, -1}});
    line->width = 0.5f;

    const std::vector<Vec3> local = line->world_points();
    ASSERT_EQ(local.size(), 3u);
    EXPECT_EQ(local[0], Vec3(1, 0, 0));
    EXPECT_EQ(local[1], Vec3(3, 0, 0));
    EXPECT_EQ(local[2], Vec3(1, 0, -2));
    // The box of the points, widened by half the width on every side.
    const Bounds b = line->world_bounds();
    // The points span (1, 0, -2) to (3, 0, 0); half of the 0.5 width is 0.25, taken off the
    // minimum and added to the maximum.
    EXPECT_EQ(b.min(), Vec3(0.75f, -0.25f, -2.25f));
    EXPECT_EQ(b.max(), Vec3(3.25f, 0.25f, 0.25f));

    line->use_world_space = true;
    // The object is still moved and scaled here, so equality shows that the transform is skipped.
    EXPECT_EQ(line->world_points(), line->positions);
}

} // namespace
} // namespace engine
