/*
 * Checks how the shaker raises a camera's noise gains and returns them to idle. Each test requests
 * shakes and steps the world in 0.05 s ticks, reading both gains just before and at the moment a
 * reset is due. Resets are independent of one another, so an earlier shake can end a later one.
 */
#include "game/decor/CameraShaker.h"
#include "engine/camera/CameraNoise.h"
#include "tests/game/GameFixture.h"

#include <utility>

namespace {

// A shaking virtual camera whose scene leaves the noise at a loud profile gain: the shaker's own
// idle gains take over on start.
class CameraShakerTest : public game_test::GameFixture {
protected:
    CameraShakerTest() {
        build(R"({"objects": [{"name": "Main", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
          {"name": "Shaky", "components": [{"type": "VirtualCamera"},
            {"type": "CameraNoise", "amplitude_gain": 3, "frequency_gain": 3}, {"type": "CameraShaker"}]}]})");
        // The shaker replaces the scene's gains of 3 during this tick, so tests begin at idle.
        ticks(1);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kTick);
    }
    // Amplitude comes first and frequency second, the same order as in the expected pairs.
    std::pair<float, float> gains() {
        const auto& noise = component<engine::CameraNoise>("/Shaky");
        return {noise.amplitude_gain, noise.frequency_gain};
    }
    game::CameraShaker& shaker() { return component<game::CameraShaker>("/Shaky"); }

    static constexpr float kTick = 0.05f;
    const std::pair<float, float> idle{0.1f, 1.0f};
    const std::pair<float, float> shaking{0.5f, 10.0f};
};

TEST_F(CameraShakerTest, AHalfSecondShakeFromIdleRaisesTheGainsForHalfASecondOfGameTime) {
    EXPECT_EQ(gains(), idle);
    shaker().ShakeCamera(0.5f);
    EXPECT_EQ(gains(), shaking) << "at once, in the frame of the request";
    // Nine ticks make 0.45 s, leaving one for after the pause.
    ticks(9);
    EXPECT_EQ(gains(), shaking);
    // A pause holds the shake: the wait is in scaled time.
    world.time().set_scale(0.0f);
    ticks(20);
    EXPECT_EQ(gains(), shaking);
    world.time().set_scale(1.0f);
    ticks(1);
    EXPECT_EQ(gains(), idle);
}

TEST_F(CameraShakerTest, TwoShakesApartEndWhenTheFirstOneEnds) {
    shaker().ShakeCamera(0.5f);
    ticks(6);
    shaker().ShakeCamera(0.5f, 0.8f, 20.0f);
    EXPECT_EQ(gains(), std::make_pair(0.8f, 20.0f)) << "the second one takes over at once";
    // 0.3 s plus 0.15 s: one tick before the first shake's reset.
    ticks(3);
    EXPECT_EQ(gains(), std::make_pair(0.8f, 20.0f));
    ticks(1);
    EXPECT_EQ(gains(), idle) << "0.5 s after the first, its reset ends the second early";
    // This runs to 1.0 s, past the second shake's own reset at 0.8 s, which must leave the gains
    // at idle.
    ticks(10);
    EXPECT_EQ(gains(), idle);
}

TEST_F(CameraShakerTest, TheSceneSetsTheDefaultsAndCallsTheShortFormByName) {
    shaker().DefaultShakeAmplitude = 2.0f;
    shaker().DefaultShakeFrequency = 4.0f;
    shaker().IdleAmplitude = 0.0f;
    const engine::ClassInfo& info = world.registry().require(std::type_index(typeid(game::CameraShaker)));
    const engine::OperationInfo* shake = info.find_operation("ShakeCamera");
    ASSERT_NE(shake, nullptr);
    // The operation takes the duration alone, so amplitude and frequency come from the defaults
    // set above.
    shake->call(shaker(), 0.25f);
    EXPECT_EQ(gains(), std::make_pair(2.0f, 4.0f));
    ticks(5);
    // Only the idle amplitude was changed, so the frequency returns to its usual 1.
    EXPECT_EQ(gains(), std::make_pair(0.0f, 1.0f));
}

} // namespace
