/*
 * Tests the mixer first without a device, calling mix and choose_music on hand-made voices and
 * scenes and comparing samples and gains. The later tests pick an SDL audio driver through the
 * environment, then step the world and update the mixer frame by frame, reading its voices to see
 * sounds start, restart, stop and end with their sources. The driver has to be chosen before the
 * mixer is built, since the mixer already knows after construction whether it has a device.
 */
#include "app/audio/AudioMixer.h"

#include "app/audio/Sequencer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/Music.h"
#include "game/shell/AudioSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

// ---- mixing, without a device -----------------------------------------------------------------------

AudioMixer::Voice voice(std::vector<float> samples, bool loop = false) {
    // Gain, target and step keep their defaults, which pass the samples through unchanged; the
    // exact sums below depend on that.
    AudioMixer::Voice v;
    v.clip = std::make_shared<const std::vector<float>>(std::move(samples));
    v.loop = loop;
    return v;
}

TEST(AudioMixerMix, AddsVoicesAndClampsTheSum) {
    // The sums are 1.5, -1.5 and -0.25. The first two are cut to 1 and -1, and the third shows
    // that a sum within range is left alone.
    std::vector<AudioMixer::Voice> voices{voice({0.75f, -0.75f, 0.25f}), voice({0.75f, -0.75f, -0.5f})};
    std::vector<float> out(3, 0.0f);
    AudioMixer::mix(voices, out);
    EXPECT_EQ(out, (std::vector<float>{1.0f, -1.0f, -0.25f}));
}

TEST(AudioMixerMix, LoopingVoiceWrapsAndOneShotEndsInSilence) {
    std::vector<AudioMixer::Voice> voices{voice({0.1f, 0.2f, 0.3f}, true)};
    std::vector<float> out(7, 0.0f);
    AudioMixer::mix(voices, out);
    // Seven samples from a clip of three: two full passes and the start of a third.
    EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}));
    EXPECT_FALSE(voices[0].done);

    voices = {voice({0.1f, 0.2f, 0.3f})};
    // Two samples are left from here, so a buffer of four ends in two zeros.
    voices[0].position = 1; // joined part way
    out.assign(4, 0.0f);
    AudioMixer::mix(voices, out);
    EXPECT_EQ(out, (std::vector<float>{0.2f, 0.3f, 0.0f, 0.0f}));
    // mix only marks the voice; it stays in the list until someone else removes it.
    EXPECT_TRUE(voices[0].done);
    // Once done it adds nothing, also to the next buffer.
    out.assign(2, 0.0f);
    AudioMixer::mix(voices, out);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.0f}));
}

// The clip runs out exactly with the buffer. The voice must be marked in this call, not in the
// next one when it finds nothing to add.
TEST(AudioMixerMix, OneShotEndingOnTheBufferEdgeIsDone) {
    std::vector<AudioMixer::Voice> voices{voice({0.5f, 0.5f})};
    std::vector<float> out(2, 0.0f);
    AudioMixer::mix(voices, out);
    EXPECT_TRUE(voices[0].done);
}

// A crossfade: the old piece ramps down to nothing and is done, the new one ramps up and stays.
TEST(AudioMixerMix, GainsRampTowardTheirTargetAndAFadedOutVoiceIsDone) {
    // Both clips are a constant 1, so the output is simply the sum of the gains. One falls from
    // 0.5 to 0 by 0.25 a sample while the other rises from 0 to 0.5 at the same pace, which keeps
    // the sum at 0.5.
    std::vector<AudioMixer::Voice> voices{voice({1.0f}, true), voice({1.0f}, true)};
    voices[0].piece = "menu";
    voices[0].gain = 0.5f;
    voices[0].target = 0.0f;
    voices[0].step = 0.25f;
    voices[1].piece = "play";
    voices[1].gain = 0.0f;
    voices[1].target = 0.5f;
    voices[1].step = 0.25f;
    std::vector<float> out(4, 0.0f);
    AudioMixer::mix(voices, out);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f})) << "the sum holds through the fade";
    // The voice loops, so it cannot have run out of samples: reaching a target of zero is what
    // ended it.
    EXPECT_TRUE(voices[0].done);
    EXPECT_FALSE(voices[1].done);
    EXPECT_FLOAT_EQ(voices[1].gain, 0.5f);
}

// The later object wins while it is active, and its gain is its volume times the settings level,
// 0.4 * 0.5 = 0.2, with the fade passed on as it is. Once it is inactive the choice falls back to
// the earlier one.
TEST(AudioMixerMusic, TheLastActiveMusicInTheSceneIsChosenAtTheSettingsLevel) {
    engine::World world;
    EXPECT_TRUE(AudioMixer::choose_music(world, 1.0f).piece.empty()) << "no music, no piece";
    engine::GameObject& kept = world.create_object("Bg");
    auto& menu = *kept.add_component<engine::Music>();
    menu.piece = "menu";
    menu.volume = 0.5f;
    engine::GameObject& level = world.create_object("Level_Music");
    auto& play = *level.add_component<engine::Music>();
    play.piece = "play";
    play.volume = 0.4f;
    play.fade = 2.0f;
    AudioMixer::MusicChoice choice = AudioMixer::choose_music(world, 0.5f);
    EXPECT_EQ(choice.piece, "play");
    EXPECT_FLOAT_EQ(choice.gain, 0.2f);
    EXPECT_FLOAT_EQ(choice.fade, 2.0f);
    level.set_active(false);
    EXPECT_EQ(AudioMixer::choose_music(world, 1.0f).piece, "menu");
    menu.piece = "unknown";
    EXPECT_TRUE(AudioMixer::choose_music(world, 1.0f).piece.empty()) << "an unknown piece plays nothing";
    menu.piece = "win";
    EXPECT_TRUE(AudioMixer::choose_music(world, 1.0f).piece.empty()) << "a stinger is no background music";
}

// ---- with SDL's audio drivers ----------------------------------------------------------------------

// Chooses SDL's audio driver for one test and puts the caller's choice back after it.
class DriverFixture : public testing::Test {
protected:
    // Call it once per test and before building a mixer, because SDL reads the variable when its
    // audio starts. The old value is copied into a string since setenv may invalidate the pointer
    // getenv returned. A second call would save the test's own choice as the old one.
    void use_driver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    // If the variable was not set before, it is removed again and not left empty.
    void TearDown() override {
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    // rfind with position 0 looks only at the start of the line, so this is a prefix test.
    std::vector<std::string> sound_lines() {
        std::vector<std::string> out;
        for (const auto& line : world.log().lines())
            if (line.rfind("sound:", 0) == 0) out.push_back(line);
        return out;
    }

    // The world owns the object, so the reference ends when the object is destroyed or the scene
    // cleared. The length decides how long a one-shot counts as playing.
    engine::AudioSource& source(const std::string& name, float length = 0.5f) {
        auto* s = world.create_object(name).add_component<engine::AudioSource>();
        s->length = length;
        return *s;
    }

    // The world steps first, so the mixer sees the sources as this frame left them.
    void frame(AudioMixer& mixer, float dt = 1.0f / 60.0f) {
        world.step(dt);
        mixer.update(world);
    }

    // A member of the fixture, so it outlives the mixers, which are locals of the tests and are
    // given its log.
    engine::World world;

private:
    std::optional<std::string> saved_;
};

class AudioMixerDummy : public DriverFixture {
protected:
    void SetUp() override { use_driver("dummy"); }
};

TEST_F(AudioMixerDummy, OpensAndStartsEachPlayOnce) {
    AudioMixer mixer(world.log());
    ASSERT_TRUE(mixer.has_device());
    EXPECT_TRUE(sound_lines().empty());
    engine::AudioSource& click = source("Click");
    engine::AudioSource& horn = source("Horn");
    frame(mixer);
    EXPECT_EQ(mixer.voice_count(), 0u);
    click.play();
    frame(mixer);
    EXPECT_EQ(mixer.voice_count(), 1u);
    frame(mixer);
    EXPECT_EQ(mixer.voice_count(), 1u); // still the same play
    click.play();                       // from the start again: replaces its voice
    horn.play();
    frame(mixer);
    EXPECT_EQ(mixer.voice_count(), 2u);
    click.stop();
    frame(mixer);
    EXPECT_EQ(mixer.voice_count(), 1u);
    // A one-shot ends with its source, after its length.
    for (int i = 0; i < 40; ++i)
        frame(mixer);
    // Forty frames of 1/60 s are about 0.67 s, past the 0.5 s the horn lasts.
    EXPECT_FALSE(horn.is_playing());
    EXPECT_EQ(mixer.voice_count(), 0u);
}

// The sources last 5 s, far longer than these few frames, so a voice can only vanish because its
// object was disabled or destroyed.
TEST_F(AudioMixerDummy, StopsWhenTheObjectIsDisabledOrDestroyed) {
    AudioMixer mixer(world.log());
    ASSERT_TRUE(mixer.has_device());
    engine::AudioSource& hidden = source("Hidden", 5.0f);
    engine::AudioSource& doomed = source("Doomed", 5.0f);
    hidden.play();
    doomed.play();
    frame(mixer);
    ASSERT_EQ(mixer.voice_count(), 2u);
    hidden.game_object().set_active(false);
    world.destroy(doomed.game_object());
    frame(mixer);
    EXPECT_EQ(mixer.voice_count(), 0u);
    // Enabling again does not bring the sound back.
    hidden.game_object().set_active(true);
    frame(mixer);
    EXPECT_EQ(mixer.voice_count(), 0u);
}

// The source is already playing when the mixer is built, so the first update has to pick it up
// without seeing it start.
TEST_F(AudioMixerDummy, LoopsAndJoinsSoundsPlayedBeforeItCameUp) {
    engine::AudioSource& ambience = source("Ambience", 0.1f);
    ambience.loop = true;
    ambience.play_on_awake = true;
    ambience.game_object().set_active(false);
    ambience.game_object().set_active(true); // enabled with play_on_awake: playing already
    world.step(1.0f / 60.0f);
    ASSERT_TRUE(ambience.is_playing());
    AudioMixer mixer(world.log());
    ASSERT_TRUE(mixer.has_device());
    mixer.update(world);
    EXPECT_EQ(mixer.voice_count(), 1u);
    for (int i = 0; i < 60; ++i)
        frame(mixer); // ten times the clip's length
    EXPECT_EQ(mixer.voice_count(), 1u);
    // This destroys the source, so ambience must not be used below. The mixer is updated without a
    // step and still has to drop the voice.
    world.clear_scene();
    mixer.update(world);
    EXPECT_EQ(mixer.voice_count(), 0u);
}

TEST_F(AudioMixerDummy, AStingerPlaysItsPieceOnceWhileTheMusicStepsBack) {
    AudioMixer mixer(world.log());
    ASSERT_TRUE(mixer.has_device());
    auto& music = *world.create_object("Music").add_component<engine::Music>();
    music.piece = "play";
    // Reads the target and not the gain, because the gain only ramps toward it and would depend on
    // how much has been mixed so far. -1 means that the piece has no voice.
    const auto music_target = [&mixer] {
        for (const auto& v : mixer.voices())
            if (v.piece == "play") return v.target;
        return -1.0f;
    };
    frame(mixer);
    // Taken before the stinger starts, so the ducked level can be checked as a share of it.
    const float full = music_target();
    ASSERT_GT(full, 0.0f);

    engine::AudioSource& win = source("Win", 2.0f);
    win.clip = "win";
    win.volume = 0.5f;
    win.play();
    frame(mixer);
    // A local copy, so the iterators used below all belong to the same list.
    const auto voices = mixer.voices();
    const auto stinger = std::find_if(voices.begin(), voices.end(), [](const auto& v) { return v.ducks; });
    ASSERT_NE(stinger, voices.end());
    EXPECT_FALSE(stinger->loop);
    EXPECT_FLOAT_EQ(stinger->target, 0.5f * game::AudioLevels{}.sound_gain()) << "at the source's volume";
    // Rendering the piece again at the mixer's rate must give identical samples, so the voice
    // carries the whole piece from its start.
    EXPECT_EQ(*stinger->clip, render(*find_piece("win"), AudioMixer::sample_rate));
    EXPECT_FLOAT_EQ(music_target(), full * AudioMixer::duck_gain);
    // Once the stinger's source has played its length the music comes back up.
    for (int i = 0; i < 150; ++i)
        frame(mixer);
    // 150 frames are 2.5 s, more than the 2 s the source lasts.
    EXPECT_FALSE(win.is_playing());
    EXPECT_FLOAT_EQ(music_target(), full);
    EXPECT_EQ(mixer.voice_count(), 1u);
}

class AudioMixerNoDevice : public DriverFixture {
protected:
    // No SDL driver has this name, so opening the device fails on any machine.
    void SetUp() override { use_driver("nonexistent"); }
};

// Two plays and two updates must add neither a voice nor a second message.
TEST_F(AudioMixerNoDevice, SaysSoOnceAndStaysSilent) {
    AudioMixer mixer(world.log());
    EXPECT_FALSE(mixer.has_device());
    engine::AudioSource& click = source("Click");
    click.play();
    frame(mixer);
    click.play();
    frame(mixer);
    EXPECT_EQ(mixer.voice_count(), 0u);
    const auto lines = sound_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("sound: no audio device, playing silently", 0), 0u) << lines[0];
    // Counts the whole log and not just the sound lines, so the mixer may not complain under
    // another prefix either.
    EXPECT_EQ(world.log().lines().size(), 1u);
}

} // namespace
} // namespace app
