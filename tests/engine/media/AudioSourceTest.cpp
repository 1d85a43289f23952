/*
 * Steps a world by quarter-second frames and checks when an audio source counts as playing, how
 * far its time has run and how many plays it has had. The fixture supplies one source with a
 * one-second clip, so four frames make a full run. A helper behaviour starts the source from
 * inside a step, where the other tests call it between steps.
 */
#include "engine/media/AudioSource.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kFrame = 0.25f; // exact in binary, so the clip ends on a frame

// Plays its target in its next update, as game code does mid-frame.
class PlayNext : public Behaviour {
public:
    AudioSource* target = nullptr;
    void on_update() override {
        // Cleared after the call, so it plays once and later frames leave the source alone.
        if (target) target->play();
        target = nullptr;
    }
    static void describe(ClassBuilder<PlayNext>&) {}
};

class AudioSourceTest : public testing::Test {
protected:
    AudioSourceTest() {
        world.registry().add<PlayNext>("PlayNext");
        audio->length = 1.0f;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    // The world comes first because the two members below are initialised from it, in declaration
    // order.
    World world;
    GameObject& object = world.create_object("Speaker");
    AudioSource* audio = object.add_component<AudioSource>();
};

TEST_F(AudioSourceTest, PlaysForItsLengthOfUnscaledTimeThroughAPause) {
    // With game time stopped the clip still advances, reaching 0.25, 0.5 and 0.75 before it ends
    // on the fourth frame.
    world.time().set_scale(0.0f);
    EXPECT_FALSE(audio->is_playing());
    audio->play();
    for (int frame = 1; frame <= 3; ++frame) {
        frames(1);
        EXPECT_TRUE(audio->is_playing()) << "frame " << frame;
        EXPECT_FLOAT_EQ(audio->time(), kFrame * static_cast<float>(frame)) << "frame " << frame;
    }
    frames(1);
    EXPECT_FALSE(audio->is_playing()) << "a one-second clip is over after four quarter-second frames";
}

TEST_F(AudioSourceTest, TheFrameItIsPlayedInDoesNotCount) {
    frames(1);
    object.add_component<PlayNext>()->target = audio;
    // The play happens inside this step, so time is still 0 afterwards; three more frames bring it
    // to 0.75 and the fourth ends it.
    frames(1);
    EXPECT_TRUE(audio->is_playing());
    EXPECT_FLOAT_EQ(audio->time(), 0.0f);
    frames(3);
    EXPECT_TRUE(audio->is_playing());
    frames(1);
    EXPECT_FALSE(audio->is_playing());
}

TEST_F(AudioSourceTest, ALoopPlaysOnAndWrapsItsTime) {
    audio->loop = true;
    audio->play();
    // Ten frames are 2.5 seconds: two whole passes of the clip and 0.5 into the third.
    frames(10);
    EXPECT_TRUE(audio->is_playing());
    EXPECT_FLOAT_EQ(audio->time(), 0.5f);
    audio->stop();
    EXPECT_FALSE(audio->is_playing());
    frames(1);
    EXPECT_FALSE(audio->is_playing());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginningAndCountsEveryPlay) {
    EXPECT_EQ(audio->play_count(), 0u);
    audio->play();
    frames(2);
    audio->play();
    EXPECT_EQ(audio->play_count(), 2u);
    EXPECT_FLOAT_EQ(audio->time(), 0.0f);
    // Without the restart the time would be 0.5 + 0.75 = 1.25, past the end of the clip.
    frames(3);
    EXPECT_TRUE(audio->is_playing()) << "the restart runs its full length again";
    audio->stop();
    EXPECT_EQ(audio->play_count(), 2u) << "stopping is not a play";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingSilences) {
    EXPECT_FALSE(audio->is_playing()) << "off by default";
    GameObject& other = world.create_object("Jingle");
    // Inactive while it is set up, so the flags are in place when activation reads them. The play
    // starts within set_active, with no frame stepped.
    other.set_active(false);
    auto* jingle = other.add_component<AudioSource>();
    jingle->play_on_awake = true;
    jingle->loop = true;
    other.set_active(true);
    EXPECT_TRUE(jingle->is_playing());
    EXPECT_EQ(jingle->play_count(), 1u);
    other.set_active(false);
    EXPECT_FALSE(jingle->is_playing());
}

} // namespace
} // namespace engine
