/*
 * Checks decoration that answers to sounds: fans that jump while a listed cheer plays, and a
 * keeper whose animator changes state when a kick sounds. The tests start an audio source by hand,
 * step frames and compare positions or states. Frames are a sixtieth of a second, so the sound
 * lengths in the scenes and the frame counts have to be changed together.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "game/decor/Crowd_Cheer.h"
#include "tests/game/GameFixture.h"

#include <algorithm>

namespace {

using game_test::GameFixture;

class CrowdTest : public GameFixture {};

// Two fans in a stand and a cheer half a second long; the second fan has raised arms to show.
constexpr const char* kStand = R"({"objects": [
    {"name": "Cheer", "components": [{"type": "AudioSource", "length": 0.5}]},
    {"name": "Groan", "components": [{"type": "AudioSource", "length": 0.5}]},
    {"name": "Fans", "components": [{"type": "Crowd_Cheer", "Cheers": ["/Cheer"], "Height": 0.3}],
     "children": [
        {"name": "Fan_0", "transform": {"position": [0, 1, 0]}},
        {"name": "Fan_1", "transform": {"position": [1, 2, 0]},
         "children": [{"name": "Arms_Up", "active": false}]}]}]})";

TEST_F(CrowdTest, FansJumpWhileTheirCheerPlaysAndSitBackAfter) {
    build(kStand);
    frames(1);
    component<engine::AudioSource>("/Groan").play();
    frames(5);
    EXPECT_FALSE(component<game::Crowd_Cheer>("/Fans").cheering()) << "a sound that is not a cheer";
    EXPECT_FALSE(at("/Fans/Fan_1/Arms_Up").active_self());

    component<engine::AudioSource>("/Cheer").play();
    float highest[2] = {0.0f, 0.0f};
    // The peak is gathered frame by frame, as one reading could catch a fan near the ground.
    // Twenty frames are a third of a second, well inside the half-second cheer; the 1 and 2
    // subtracted are the fans' resting heights.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        highest[0] = std::max(highest[0], at("/Fans/Fan_0").transform().local_position().y - 1.0f);
        highest[1] = std::max(highest[1], at("/Fans/Fan_1").transform().local_position().y - 2.0f);
    }
    for (float h : highest) {
        EXPECT_GT(h, 0.1f);
        // The scene's Height of 0.3 is the ceiling of a jump, with a little room for float
        // rounding.
        EXPECT_LE(h, 0.3f + 1e-4f);
    }
    EXPECT_TRUE(at("/Fans/Fan_1/Arms_Up").active_self());

    frames(30); // the cheer is over
    EXPECT_FALSE(component<game::Crowd_Cheer>("/Fans").cheering());
    // Compared exactly, so the fans must be put back on their starting positions and not just come
    // close.
    EXPECT_EQ(at("/Fans/Fan_0").transform().local_position(), engine::Vec3(0, 1, 0));
    EXPECT_EQ(at("/Fans/Fan_1").transform().local_position(), engine::Vec3(1, 2, 0));
    EXPECT_FALSE(at("/Fans/Fan_1/Arms_Up").active_self());
}

TEST_F(CrowdTest, BystanderReactsToEachStartOfItsSoundAndReturnsToRest) {
    build(R"({"objects": [
        {"name": "Kick", "components": [{"type": "AudioSource", "length": 0.2}]},
        {"name": "Keeper", "components": [
            {"type": "Animator", "controller": {"states": [{"name": "Idle"}, {"name": "Dive"}]}},
            {"type": "Sound_Cue", "Sound": "/Kick", "Target": "/Keeper", "State": "Dive", "Fade": 0,
             "Hold": 0.5}]}]})");
    auto& keeper = component<engine::Animator>("/Keeper");
    frames(10);
    EXPECT_EQ(keeper.current_state(), "Idle");
    // The second round shows that the cue can fire again: by then the first 0.2 s sound has ended,
    // so playing it is a new start.
    for (int kick = 0; kick < 2; ++kick) {
        SCOPED_TRACE(kick);
        component<engine::AudioSource>("/Kick").play();
        frames(1);
        EXPECT_EQ(keeper.current_state(), "Dive");
        frames(20); // past the sound, short of the hold
        EXPECT_EQ(keeper.current_state(), "Dive");
        // That makes 1 + 20 + 15 = 36 frames, or 0.6 s, past the 0.5 s hold, so the keeper is back
        // at rest.
        frames(15);
        EXPECT_EQ(keeper.current_state(), "Idle");
    }
}

} // namespace
