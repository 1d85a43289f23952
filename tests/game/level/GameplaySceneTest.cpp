#include "app/Assets.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Store.h"
#include "tests/game/GameFixture.h"

#include <glm/glm.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The shipped gameplay scene, as the player gets it.
class GameplaySceneTest : public game_test::GameFixture {
protected:
};

// A ball that leaves the hoop, misses it or bounces off the board lands on the court and stays there,
// rather than falling for ever under the floor.
TEST_F(GameplaySceneTest, ABallDroppedOnTheBasketballCourtComesToRestOnIt) {
    open_shipped_level(0);
    const auto ball_template = world.scenes().get("Basketball");
    const engine::Vec3 spots[] = {{0, 3, 0}, {1, 4, 6.7f}, {-12, 2, -10}, {13, 6, 26}};
    std::vector<engine::GameObject*> balls;
    for (const engine::Vec3& spot : spots)
        balls.push_back(&world.instantiate(*ball_template, spot, engine::Quat(1, 0, 0, 0)));
    // Still within the cutscene, before anything freezes the game.
    frames(170);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE("dropped at " + std::to_string(spots[i].x) + " " + std::to_string(spots[i].z));
        EXPECT_NEAR(balls[i]->transform().position().y, 0.12f, 0.01f) << "the ball's radius above the floor";
        EXPECT_LT(std::abs(balls[i]->require_component<engine::Rigidbody>().velocity().y), 0.05f);
    }
}

} // namespace
