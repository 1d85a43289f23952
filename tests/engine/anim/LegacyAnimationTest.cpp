/*
 * Drives a LegacyAnimation through play, rewind and stop in a stepped world and reads the result
 * from the object's local position. The two fixture clips move different axes, x and y, so a pose
 * shows which clip set it. Frames advance the clip that is playing, while rewind changes the pose
 * at once without a frame. Each test starts from a newly built scene, so nothing carries over from
 * one to the next.
 */
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

// An eighth of a second is exact in binary, so frame sums and the poses read from them carry no
// drift.
constexpr float kFrame = 0.125f;

// "Wave" slides x from 0 to 10 over 1 s and stops; "Spin" raises y from 0 to 4 over 1 s, looping.
class LegacyAnimationTest : public ::testing::Test {
protected:
    World world;
    GameObject* object = nullptr;
    LegacyAnimation* anim = nullptr;

    void SetUp() override {
        SceneBuilder builder(world.registry(), world.scenes().templates(), "legacy.json");
        auto roots = builder.build_scene(nlohmann::json::parse(R"({"objects": [
            {"name": "Flag", "components": [{"type": "LegacyAnimation", "clips": ["Wave", "Spin"]}]}],
          "clips": {
            "Wave": {"length": 1, "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]]}]},
            "Spin": {"length": 1, "loop": true,
                     "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 4, 0]]]}]}}})"));
        ASSERT_TRUE(builder.errors().empty()) << builder.errors().front();
        world.attach_roots(std::move(roots));
        object = world.find_path("/Flag");
        anim = object->get_component<LegacyAnimation>();
    }
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            world.step(kFrame);
    }
    Vec3 pos() const { return object->transform().local_position(); }
};

TEST_F(LegacyAnimationTest, WaitsToBeToldThenPlaysByName) {
    run(0.5f);
    EXPECT_FALSE(anim->is_playing());
    EXPECT_EQ(pos(), Vec3(0, 0, 0));
    anim->play("Wave");
    EXPECT_TRUE(anim->is_playing("Wave"));
    EXPECT_FALSE(anim->is_playing("Spin"));
    run(0.5f);
    EXPECT_FLOAT_EQ(pos().x, 5.0f);
}

TEST_F(LegacyAnimationTest, AClipThatDoesNotLoopHoldsItsLastPoseAndStops) {
    anim->play("Wave");
    // Three frames of 3/8 s overshoot the end: the pose must clamp there, not wrap.
    for (int i = 0; i < 3; ++i)
        world.step(0.375f);
    // The clip time has reached 1.125 s; wrapped, x would be 1.25.
    EXPECT_FLOAT_EQ(pos().x, 10.0f);
    EXPECT_FALSE(anim->is_playing());
    EXPECT_FALSE(anim->is_playing("Wave"));
    // No longer playing, so nothing pulls the object back.
    object->transform().set_local_position({3, 0, 0});
    run(0.25f);
    EXPECT_FLOAT_EQ(pos().x, 3.0f);
}

TEST_F(LegacyAnimationTest, ALoopingClipWrapsAndPlaysOn) {
    anim->play("Spin");
    run(1.25f);
    // 1.25 s wraps to 0.25 s, a quarter of the rise to 4.
    EXPECT_FLOAT_EQ(pos().y, 1.0f);
    EXPECT_TRUE(anim->is_playing("Spin"));
}

TEST_F(LegacyAnimationTest, PlayRestartsAndSwitchesClips) {
    anim->play("Wave");
    run(0.5f);
    anim->play("Wave");
    run(0.25f);
    // Playing the same clip again starts it over: 0.25 s gives 2.5, where carrying on from 0.5 s
    // would give 7.5.
    EXPECT_FLOAT_EQ(pos().x, 2.5f);
    anim->play("Spin");
    run(0.25f);
    EXPECT_TRUE(anim->is_playing("Spin"));
    EXPECT_FLOAT_EQ(pos().y, 1.0f);
}

TEST_F(LegacyAnimationTest, RewindPosesAtTheStartAndAPlayingClipGoesOnFromThere) {
    anim->play("Wave");
    run(0.5f);
    anim->rewind("Wave");
    // No frame has run since rewind(), so the pose must come from the call itself.
    EXPECT_FLOAT_EQ(pos().x, 0.0f);
    EXPECT_TRUE(anim->is_playing("Wave"));
    run(0.25f);
    EXPECT_FLOAT_EQ(pos().x, 2.5f);
}

TEST_F(LegacyAnimationTest, RewindingAnotherClipPosesItWithoutPlayingIt) {
    anim->play("Wave");
    run(0.5f);
    // Wave has no key with y at 9, so the 0 read below can come only from posing Spin at its
    // start.
    object->transform().set_local_position({0, 9, 0});
    anim->rewind("Spin");
    EXPECT_FLOAT_EQ(pos().y, 0.0f);
    EXPECT_TRUE(anim->is_playing("Wave"));
    EXPECT_FALSE(anim->is_playing("Spin"));
}

TEST_F(LegacyAnimationTest, StopLeavesThePoseWhereItIs) {
    anim->play("Wave");
    run(0.5f);
    anim->stop();
    EXPECT_FALSE(anim->is_playing());
    run(0.5f);
    // Had Wave gone on for these 0.5 s, x would have reached 10.
    EXPECT_FLOAT_EQ(pos().x, 5.0f);
}

TEST_F(LegacyAnimationTest, UnknownClipsAreEngineErrors) {
    EXPECT_THROW(anim->play("Dance"), EngineError);
    EXPECT_THROW(anim->rewind("Dance"), EngineError);
    EXPECT_FALSE(anim->is_playing());
    // Asking about an unknown name is answered with false, unlike play() and rewind(), which
    // throw.
    EXPECT_FALSE(anim->is_playing("Dance"));
}

TEST(LegacyAnimationFile, PlayAutomaticallyStartsTheFirstClip) {
    World world;
    SceneBuilder builder(world.registry(), world.scenes().templates(), "legacy.json");
    // The clip list may mix names from the scene's clips with clips written in place; Wave comes
    // first, so it is the one to start.
    auto roots = builder.build_scene(nlohmann::json::parse(R"({"objects": [
        {"name": "Flag", "components": [{"type": "LegacyAnimation", "play_automatically": true,
          "clips": ["Wave", {"name": "Other", "length": 1, "tracks": []}]}]}],
      "clips": {"Wave": {"length": 1, "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [8, 0, 0]]]}]}}})"));
    ASSERT_TRUE(builder.errors().empty()) << builder.errors().front();
    world.attach_roots(std::move(roots));
    auto* anim = world.find_path("/Flag")->get_component<LegacyAnimation>();
    // One frame is enough to start the clip and advance it by the whole 0.25 s: 8 * 0.25 = 2.
    world.step(0.25f);
    EXPECT_TRUE(anim->is_playing("Wave"));
    EXPECT_FLOAT_EQ(world.find_path("/Flag")->transform().local_position().x, 2.0f);
}

} // namespace
} // namespace engine
