/*
 * Steps a world by quarter-second frames and checks how a particle system emits, ages, moves and
 * drops its particles. The tests set fields on an inactive system, activate it, call play() and
 * then compare the particle list with counts worked out frame by frame. Playing emits the burst at
 * once, while the steady rate adds particles as frames pass. Emitting and being alive are checked
 * apart, because live particles outlast emission and emission can go on with none alive.
 */
#include "engine/media/ParticleSystem.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Exact in binary, so ages add up without rounding: two frames make exactly the 0.5 lifetime used
// below.
constexpr float kFrame = 0.25f;

// Plays its target in its next update, as game code does mid-frame.
class PlayNext : public Behaviour {
public:
    ParticleSystem* target = nullptr;
    void on_update() override {
        if (target) target->play();
        target = nullptr;
    }
    static void describe(ClassBuilder<PlayNext>&) {}
};

// The system sits on an inactive object so each test sets it up before anything plays.
class ParticleSystemTest : public testing::Test {
protected:
    ParticleSystemTest() {
        object.set_active(false);
        // Away from the origin, so a particle born at the emitter can be told from one left at
        // zero.
        object.transform().set_local_position({5, 0, 0});
        // Off, so activating the object does not add a play, and a burst, to the test's own play()
        // call.
        ps->play_on_awake = false;
        // With no steady rate, only bursts emit unless a test sets one.
        ps->rate = 0.0f;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    World world;
    GameObject& object = world.create_object("Fountain");
    ParticleSystem* ps = object.add_component<ParticleSystem>();
};

TEST_F(ParticleSystemTest, PlaysWithItsBurstWhenEnabledUnlessToldNotTo) {
    for (bool awake : {true, false}) {
        // A world of its own for each turn, so the second effect starts with nothing left from the
        // first.
        World w;
        GameObject& o = w.create_object("Effect");
        o.set_active(false);
        auto* p = o.add_component<ParticleSystem>();
        EXPECT_TRUE(p->play_on_awake) << "on by default";
        p->play_on_awake = awake;
        p->burst = 3;
        o.set_active(true);
        EXPECT_EQ(p->is_emitting(), awake);
        // No frame has been stepped: the burst is out as soon as set_active returns.
        EXPECT_EQ(p->particles().size(), awake ? 3u : 0u);
    }
}

TEST_F(ParticleSystemTest, AliveWhileEmittingThenUntilTheLastParticleDies) {
    ps->duration = 1.0f;
    ps->looping = false;
    ps->lifetime = 0.5f;
    ps->rate = 4.0f; // one a frame
    ps->burst = 2;
    object.set_active(true);
    ps->play();
    ASSERT_EQ(ps->particles().size(), 2u);
    // The duration is four frames and a lifetime two. A particle emitted in frame 1 has age 0.25
    // after frame 2 and dies in frame 3, just as a new one arrives, so the count holds at two
    // until emission ends.
    const struct {
        std::size_t live;
        bool emitting, alive;
    } after_frame[] = {
        {3, true, true},   // the burst ages, one more
        {2, true, true},   // the burst dies
        {2, true, true},   //
        {2, false, true},  // the duration is over: the last one is emitted
        {1, false, true},  //
        {0, false, false}, // the last one's lifetime is over
    };
    int frame = 1;
    for (const auto& e : after_frame) {
        frames(1);
        EXPECT_EQ(ps->particles().size(), e.live) << "frame " << frame;
        EXPECT_EQ(ps->is_emitting(), e.emitting) << "frame " << frame;
        EXPECT_EQ(ps->is_alive(), e.alive) << "frame " << frame;
        ++frame;
    }
}

TEST_F(ParticleSystemTest, EmissionOffStopsNewParticlesOnly) {
    // Long enough that none dies here, so the count shows emission alone.
    ps->lifetime = 100.0f;
    ps->rate = 4.0f;
    object.set_active(true);
    ps->play();
    frames(2);
    ASSERT_EQ(ps->particles().size(), 2u);
    ps->set_emission_enabled(false);
    EXPECT_FALSE(ps->emission_enabled());
    EXPECT_FALSE(ps->is_emitting());
    EXPECT_TRUE(ps->is_alive());
    frames(4);
    EXPECT_EQ(ps->particles().size(), 2u);
    // The first particle was born in frame 1 at age 0. It aged through frame 2 and the four frames
    // with emission off: 5 × 0.25 = 1.25.
    EXPECT_FLOAT_EQ(ps->particles().front().age, 1.25f);
    ps->set_emission_enabled(true);
    frames(1);
    // One more, not five: the frames spent with emission off are not made up for.
    EXPECT_EQ(ps->particles().size(), 3u);
}

TEST_F(ParticleSystemTest, ALoopRunsPastItsDurationUntilLoopingIsTurnedOff) {
    ps->duration = 1.0f;
    ps->looping = true;
    ps->lifetime = 100.0f;
    ps->rate = 4.0f;
    ps->burst = 1;
    object.set_active(true);
    ps->play();
    // Three seconds. Bursts fall at 0, 1, 2 and 3 seconds, so the fourth cycle has just begun when
    // looping is turned off below.
    frames(12);
    EXPECT_TRUE(ps->is_emitting());
    EXPECT_EQ(ps->particles().size(), 12u + 4u) << "four a second and a burst at each cycle's start";

    ps->set_looping(false);
    EXPECT_FALSE(ps->looping);
    frames(3);
    EXPECT_TRUE(ps->is_emitting()) << "the cycle under way runs to its end";
    frames(1);
    EXPECT_FALSE(ps->is_emitting());
    // Four more from the rate and no fifth burst, as no new cycle starts.
    EXPECT_EQ(ps->particles().size(), 16u + 4u);
}

TEST_F(ParticleSystemTest, StopLetsTheLiveParticlesFinishAndClearDropsThem) {
    ps->lifetime = 0.5f;
    ps->rate = 4.0f;
    ps->burst = 3;
    object.set_active(true);
    ps->play();
    ps->stop();
    EXPECT_FALSE(ps->is_emitting());
    EXPECT_TRUE(ps->is_alive());
    frames(1);
    EXPECT_EQ(ps->particles().size(), 3u) << "stopped: no new ones, the old ones live on";
    // The second frame brings the burst to its 0.5 lifetime, and with emission stopped nothing
    // replaces it.
    frames(1);
    EXPECT_FALSE(ps->is_alive());

    ps->play();
    // Clearing empties the list but does not stop the system, so it takes the stop() below to end
    // it.
    ps->clear();
    EXPECT_TRUE(ps->particles().empty());
    EXPECT_TRUE(ps->is_alive()) << "still emitting";
    ps->stop();
    EXPECT_FALSE(ps->is_alive());
}

TEST_F(ParticleSystemTest, APauseFreezesIt) {
    ps->lifetime = 0.5f;
    ps->rate = 4.0f;
    ps->burst = 1;
    object.set_active(true);
    ps->play();
    world.time().set_scale(0.0f);
    // Two seconds of frames, four times the lifetime. Unpaused, the burst would have died and the
    // rate would have emitted.
    frames(8);
    ASSERT_EQ(ps->particles().size(), 1u);
    EXPECT_EQ(ps->particles().front().age, 0.0f);
}

// What is emitted in a frame is first drawn at its end, so it starts ageing in the next one; what
// was already flying ages as usual.
TEST_F(ParticleSystemTest, APlayMidFrameHoldsBackOnlyItsOwnBurst) {
    ps->lifetime = 10.0f;
    ps->burst = 1;
    object.set_active(true);
    ps->play();
    frames(1);
    world.registry().add<PlayNext>("PlayNext");
    object.add_component<PlayNext>()->target = ps;
    frames(1);
    // The second play() adds to the live particles instead of replacing them; the older one keeps
    // index 0.
    ASSERT_EQ(ps->particles().size(), 2u);
    EXPECT_FLOAT_EQ(ps->particles()[0].age, 2 * kFrame);
    EXPECT_FLOAT_EQ(ps->particles()[1].age, 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(ps->particles()[1].age, kFrame);
}

TEST_F(ParticleSystemTest, ParticlesMoveInWorldSpaceUnderGravity) {
    ps->burst = 20;
    ps->start_speed = 2.0f;
    ps->start_size = 0.3f;
    ps->color = {1, 0.5f, 0, 1};
    ps->lifetime = 10.0f;
    ps->gravity = 2.0f;
    object.set_active(true);
    ps->play();
    // A copy, because the frame stepped below changes the system's own list and the births are
    // needed for comparison.
    const std::vector<Particle> born = ps->particles();
    ASSERT_EQ(born.size(), 20u);
    for (const Particle& p : born) {
        EXPECT_EQ(p.position, Vec3(5, 0, 0));
        // A tolerance, as the length of a computed direction times the speed is subject to
        // rounding.
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-5f);
        EXPECT_FLOAT_EQ(p.size, 0.3f);
        EXPECT_EQ(p.color, ps->color);
        EXPECT_FLOAT_EQ(p.lifetime, 10.0f);
    }
    EXPECT_NE(born[0].velocity, born[1].velocity) << "each particle gets its own direction";

    object.transform().set_local_position({-50, 0, 0}); // the emitter moving leaves them be
    frames(1);
    const std::vector<Particle>& moved = ps->particles();
    ASSERT_EQ(moved.size(), born.size());
    for (std::size_t i = 0; i < born.size(); ++i) {
        // Gravity changes the velocity first, and the new velocity then moves the particle. Here y
        // loses 9.81 × 2 × 0.25 = 4.905, and the position shifts by a quarter of the result.
        // Moving before accelerating would fail the position check.
        const Vec3 v = born[i].velocity + Vec3(0, -9.81f * 2.0f * kFrame, 0);
        EXPECT_NEAR(glm::length(moved[i].velocity - v), 0.0f, 1e-5f) << i;
        EXPECT_NEAR(glm::length(moved[i].position - (Vec3(5, 0, 0) + v * kFrame)), 0.0f, 1e-5f) << i;
        EXPECT_FLOAT_EQ(moved[i].age, kFrame) << i;
    }
}

// The directions come from the world's seeded generator: a seed replays the same effect.
TEST(ParticleSystemSeedTest, TheSameSeedGivesTheSameParticles) {
    const auto burst = [](std::uint64_t seed) {
        World world;
        // Reseeded before the effect exists, so the burst draws from the start of the seed's
        // sequence.
        world.random().reseed(seed);
        auto* ps = world.create_object("Effect").add_component<ParticleSystem>();
        ps->burst = 5;
        ps->play();
        // Velocities are copied out because the world, and the particles with it, ends with this
        // call.
        std::vector<Vec3> out;
        for (const Particle& p : ps->particles())
            out.push_back(p.velocity);
        return out;
    };
    EXPECT_EQ(burst(7), burst(7));
    EXPECT_NE(burst(7), burst(8));
}

} // namespace
} // namespace engine
