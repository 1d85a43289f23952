/*
 * Checks the projectile formulas with numbers that can be worked out by hand, many of them 10, and
 * then the component that draws an arc from them. The drawing test takes its expected points from
 * ProjectileArcPoints, so it leans on the earlier test that compares those points with fixed
 * values.
 */
#include "game/projectile/ProjectileMath.h"
#include "engine/core/Error.h"
#include "engine/core/Transform.h"
#include "engine/media/LineRenderer.h"
#include "game/projectile/ProjectileArc.h"
#include "tests/game/GameFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using game::ProjectileMath;

// At 45 degrees on level ground the range is simply speed squared over gravity, so a speed and a
// gravity of 10 carry exactly 10 units.
constexpr float kQuarterTurn = 0.78539816f; // pi / 4

TEST(ProjectileMath, LaunchAnglesSteepFirstWithAGrazingShotAsOneSolution) {
    // A solution exists while speed^4 is at least gravity * (gravity * distance^2 + 2 * rise *
    // speed^2). For speed 12 this is 20736 against 10000, for speed 5 it is 625 against 10000. At
    // speed 10 the rise of 0.5 lifts the right side from 10000 to 11000, out of reach.
    const struct {
        float speed, distance, yOffset, gravity;
        bool found;
        float steep, flat;
    } cases[] = {
        {12, 10, 0, 10, true, 1.18697f, 0.38382f},
        // D equals speed^4 exactly: the two solutions meet at 45 degrees.
        {10, 10, 0, 10, true, kQuarterTurn, kQuarterTurn},
        // Out of reach: both angles are reset, not left as they were.
        {5, 10, 0, 10, false, 0, 0},
        // A target above the launch point needs more than the flat-ground speed.
        {10, 10, 0.5f, 10, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + ", y " + std::to_string(c.yOffset));
        // Both outputs start at a value that no row expects, so a zero read afterwards was written
        // by the call.
        float steep = 9.0f, flat = 9.0f;
        EXPECT_EQ(ProjectileMath::LaunchAngle(c.speed, c.distance, c.yOffset, c.gravity, steep, flat),
                  c.found);
        EXPECT_NEAR(steep, c.steep, 1e-5f);
        EXPECT_NEAR(flat, c.flat, 1e-5f);
    }
}

TEST(ProjectileMath, SpeedAndFlightTimeOnFlatGroundAt45Degrees) {
    EXPECT_NEAR(ProjectileMath::LaunchSpeed(10, 0, 10, kQuarterTurn), 10.0f, 1e-5f);
    EXPECT_NEAR(ProjectileMath::TimeOfFlight(10, kQuarterTurn, 0, 10), std::sqrt(2.0f), 1e-5f);
    // Launch height minus target height: a lower target takes longer to come down to.
    EXPECT_GT(ProjectileMath::TimeOfFlight(10, kQuarterTurn, 2, 10), std::sqrt(2.0f));
    // No guard: a target on the launch line needs an infinite speed.
    EXPECT_FALSE(std::isfinite(ProjectileMath::LaunchSpeed(10, -10, 10, kQuarterTurn)));
}

// The two yOffset conventions are opposite: LaunchAngle takes the rise, LaunchSpeed the drop.
TEST(ProjectileMath, TheAngleFoundForASpeedGivesThatSpeedBack) {
    // Both angles of a pair must lead back to the one speed, so the steep and the flat root are
    // checked alike. The tolerance grows with the speed, as float rounding does.
    const struct {
        float speed, distance, rise, gravity;
    } cases[] = {{12, 10, 0, 10}, {20, 15, 3, 9.81f}, {20, 15, -4, 9.81f}, {35, 30, 1.5f, 9.81f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + ", rise " + std::to_string(c.rise));
        float steep = 0, flat = 0;
        ASSERT_TRUE(ProjectileMath::LaunchAngle(c.speed, c.distance, c.rise, c.gravity, steep, flat));
        EXPECT_NEAR(ProjectileMath::LaunchSpeed(c.distance, -c.rise, c.gravity, steep), c.speed,
                    c.speed * 1e-4f);
        EXPECT_NEAR(ProjectileMath::LaunchSpeed(c.distance, -c.rise, c.gravity, flat), c.speed,
                    c.speed * 1e-4f);
    }
}

TEST(ProjectileMath, ArcPointsAreEvenlySpacedAlongTheDistance) {
    // Four segments need five points. With these numbers the height is x - x^2 / 10, so x = 2.5
    // gives 1.875 and the top is 2.5 at x = 5.
    const std::vector<engine::Vec2> expected = {{0, 0}, {2.5f, 1.875f}, {5, 2.5f}, {7.5f, 1.875f}, {10, 0}};
    const std::vector<engine::Vec2> points = ProjectileMath::ProjectileArcPoints(4, 10, 10, 10, kQuarterTurn);
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-5f) << i;
    }
    EXPECT_THROW(ProjectileMath::ProjectileArcPoints(-2, 10, 10, 10, kQuarterTurn), engine::EngineError);
}

class ProjectileArcTest : public game_test::GameFixture {
protected:
    ProjectileArcTest() {
        build(R"({"materials": {"Guide": {"color": [0.2, 0.6, 1, 1]}},
                  "objects": [{"name": "Arc", "transform": {"position": [1, 2, 3]}, "components": [
                      {"type": "LineRenderer", "material": "Guide"},
                      {"type": "ProjectileArc", "errorColor": [1, 0, 0, 0.5]}]}]})");
    }
    game::ProjectileArc& arc() { return component<game::ProjectileArc>("/Arc"); }
    engine::LineRenderer& line() { return component<engine::LineRenderer>("/Arc"); }
};

TEST_F(ProjectileArcTest, DrawsTheArcInTheLocalVerticalPlaneFacingTheDirectionAndColoursByValidity) {
    const engine::Vec4 initial(0.2f, 0.6f, 1, 1);
    EXPECT_EQ(arc().initialColor, initial);

    // The direction need not be a unit vector: (3, 0, 4) has length 5 and turns the object to
    // (0.6, 0, 0.8). The points stay local, with the height in y and the distance in z, so turning
    // the object turns the whole arc.
    arc().UpdateArc(10, 10, 10, kQuarterTurn, engine::Vec3(3, 0, 4), false);
    const auto points = ProjectileMath::ProjectileArcPoints(20, 10, 10, 10, kQuarterTurn);
    ASSERT_EQ(line().position_count(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(line().get_position(i), engine::Vec3(0, points[i].y, points[i].x)) << i;
    const engine::Vec3 forward = at("/Arc").transform().forward();
    EXPECT_NEAR(forward.x, 0.6f, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.8f, 1e-5f);
    EXPECT_EQ(line().material().color, engine::Vec4(1, 0, 0, 0.5f));

    // A second call replaces the points instead of adding to them, and a valid aim brings back the
    // material's first colour.
    arc().UpdateArc(10, 10, 10, kQuarterTurn, engine::Vec3(0, 0, 1), true);
    EXPECT_EQ(line().material().color, initial);
    EXPECT_EQ(line().position_count(), 21);
}

} // namespace
