/*
 * Hands made-up contacts to the rim's bounce component and reads the outcome from the audio
 * source's play count and volume and from the component's own counters. No physics contact is
 * needed, but frames must run between strikes because the minimum interval is measured in time.
 */
#include "engine/media/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/decor/Bounce_Sound.h"
#include "tests/game/GameFixture.h"

namespace {

// A rim side with its knock, and two balls and a stray body that can strike it.
class BounceSoundTest : public game_test::GameFixture {
protected:
    BounceSoundTest() {
        build(R"({"objects": [
          {"name": "Knock", "components": [{"type": "AudioSource", "length": 0.4}]},
          {"name": "Rim", "components": [{"type": "BoxCollider"},
             {"type": "Bounce_Sound", "Sound": "/Knock", "Volume": 0.2, "Min_Speed": 0.5, "Full_Speed": 8,
              "Min_Interval": 0.12}]},
          {"name": "Ball", "tag": "Ball", "components": [{"type": "SphereCollider"}]},
          {"name": "Other_Ball", "tag": "Ball", "components": [{"type": "SphereCollider"}]},
          {"name": "Stray", "components": [{"type": "SphereCollider"}]}]})");
        frames(1);
    }
    // A contact as the physics reports it: `speed` into the surface along its normal, plus a slide.
    void strike(const std::string& body, float speed) {
        engine::Collision c;
        c.other = &component<engine::Collider>("/" + body);
        c.normal = {0, 1, 0};
        // Only the part along the normal should count. At speed 0.3 the slide of 3 makes the whole
        // velocity about 3, well above Min_Speed, yet the hit must be silent.
        c.relative_velocity = {3.0f, -speed, 0.0f};
        c.point = {0, 3, 6};
        bounce().on_collision_enter(c);
    }
    game::Bounce_Sound& bounce() { return component<game::Bounce_Sound>("/Rim"); }
    engine::AudioSource& knock() { return component<engine::AudioSource>("/Knock"); }
};

// Volume grows in proportion to speed up to Full_Speed: 0.2 * 2 / 8 = 0.05 and 0.2 * 4 / 8 = 0.1,
// while 30 is held at 0.2. The stray lacks the Ball tag and makes no sound.
TEST_F(BounceSoundTest, AHarderHitKnocksLouderAndAGrazeOrAStrangerIsSilent) {
    const struct {
        const char* body;
        float speed;
        bool plays;
        float volume;
    } cases[] = {{"Ball", 0.3f, false, 0.0f}, {"Ball", 2.0f, true, 0.05f}, {"Ball", 4.0f, true, 0.1f},
                 {"Ball", 8.0f, true, 0.2f},  {"Ball", 30.0f, true, 0.2f}, {"Stray", 8.0f, false, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        const auto before = knock().play_count();
        strike(c.body, c.speed);
        EXPECT_EQ(knock().play_count(), before + (c.plays ? 1 : 0));
        if (c.plays) {
            EXPECT_NEAR(knock().volume, c.volume, 1e-6f);
        }
        // One second is well past the 0.12 s interval, so a knock in one case can't silence the
        // next.
        frames(60);
    }
}

TEST_F(BounceSoundTest, ARattleWithinTheIntervalKnocksOnceAndTheNextBounceAfterItKnocksAgain) {
    strike("Ball", 6.0f);
    frames(3); // 0.05 s
    strike("Ball", 6.0f);
    // The interval belongs to the rim, not to a body, so a different ball within it is silent as
    // well.
    strike("Other_Ball", 6.0f);
    EXPECT_EQ(knock().play_count(), 1u);
    frames(5); // 0.133 s since the knock
    strike("Ball", 6.0f);
    EXPECT_EQ(knock().play_count(), 2u);
    // Silent contacts are counted too: four strikes, two knocks.
    EXPECT_EQ(bounce().contacts(), 4);
}

TEST_F(BounceSoundTest, OnlyABodysFirstTouchCountsAsALanding) {
    strike("Ball", 6.0f);
    frames(30);
    // The ball has landed before, so this hit adds nothing, however long the gap. The stray is no
    // ball and adds nothing either.
    strike("Ball", 2.0f);
    strike("Stray", 6.0f);
    EXPECT_EQ(bounce().landings(), 1);
    strike("Other_Ball", 6.0f);
    EXPECT_EQ(bounce().landings(), 2);
    EXPECT_TRUE(engine::math::approx_equal(bounce().last_landing(), engine::Vec3(0, 3, 6)));
}

} // namespace
