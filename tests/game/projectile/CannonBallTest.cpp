#include "game/projectile/CannonBall.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/GameFixture.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace {

// A launched ball landing on a wide floor with a roll on it, as a shot that missed does.
class CannonBallTest : public game_test::CleanGameFixture {
protected:
    CannonBallTest() {
        build(R"({"objects": [
            {"name": "Floor", "transform": {"position": [0, -1, 0]},
             "components": [{"type": "BoxCollider", "size": [200, 2, 200]}]},
            {"name": "Ball", "transform": {"position": [0, 0.3, 0]}, "components": [
                {"type": "Rigidbody", "mass": 0.6}, {"type": "SphereCollider", "radius": 0.12},
                {"type": "CannonBall"}]}]})");
        ball().set_velocity({2.0f, 0.0f, 0.5f});
        ball().set_angular_velocity({4.0f, 0.0f, -16.0f}); // rolling with the move as it lands
    }
    engine::Rigidbody& ball() { return component<engine::Rigidbody>("/Ball"); }
};

TEST_F(CannonBallTest, TheFirstTouchSlowsTheBallAndItsSpin) {
    EXPECT_EQ(ball().drag, 0.0f);
    seconds(0.5f);
    EXPECT_EQ(ball().drag, 0.5f);
    EXPECT_EQ(ball().angular_drag, game::CannonBall::kSettlingAngularDrag);
}

// Slowed in its move alone, a rolling ball kept its spin, which the floor's friction turned back
// into speed: it rolled on at a walking pace for as long as the level lasted.
TEST_F(CannonBallTest, ARollingBallComesToRest) {
    seconds(2.0f);
    const float rolling = glm::length(ball().velocity());
    EXPECT_GT(rolling, 0.1f);
    seconds(12.0f);
    EXPECT_LT(glm::length(ball().velocity()), 0.02f * rolling);
    EXPECT_LT(glm::length(ball().angular_velocity()), 0.05f);
    EXPECT_NEAR(ball().position().y, 0.12f, 0.01f); // resting on the floor, not sunk into it
}

// A spent ball knocked up off the pile by the next one flies like a ball: the brake that stops it
// rolling holds only on the ground, never at the top of its rise.
TEST_F(CannonBallTest, AKnockedBallIsNotBrakedInTheAir) {
    seconds(12.0f);
    ASSERT_EQ(ball().drag, game::CannonBall::kRestingDrag) << "braked where it came to rest";
    const float rest = ball().position().y;
    ball().set_velocity({0.0f, 2.0f, 0.0f});
    float highest = rest;
    for (int frame = 0; frame < 60; ++frame) {
        ticks(1);
        highest = std::max(highest, ball().position().y);
        if (ball().position().y > rest + 0.05f) {
            EXPECT_NE(ball().drag, game::CannonBall::kRestingDrag) << "braked in the air at frame " << frame;
        }
    }
    EXPECT_GT(highest - rest, 0.15f) << "it rose as a knocked ball does";
    seconds(12.0f);
    EXPECT_LT(glm::length(ball().velocity()), 0.02f) << "and came to rest again";
}

} // namespace
