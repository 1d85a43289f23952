/*
 * Checks scene decoration: a spinning object, a scrolling texture, a spawner of short-lived
 * effects, an object that removes itself when its effects are over, and a camera steered by input
 * axes. The tests build a scene from JSON, step frames of a sixtieth of a second and compare the
 * result with values worked out from the scene's numbers. Objects here can delete themselves while
 * frames run, so whether one still exists is asked by path after stepping.
 */
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "game/decor/ObjectSpin.h"
#include "game/decor/ParticleMaster.h"
#include "game/decor/PrefabLooping.h"
#include "game/projectile/SkyCamera.h"
#include "tests/game/GameFixture.h"

#include <glm/geometric.hpp>
#include <string>
#include <vector>

namespace {

using game_test::GameFixture;

// Looks at root objects only, which is where the spawner's instances appear; a nested object of
// the same name is not counted.
int count_named(const engine::World& world, const std::string& name) {
    int n = 0;
    for (const auto& root : world.roots())
        n += root->name() == name ? 1 : 0;
    return n;
}

class DecorTest : public GameFixture {};

TEST_F(DecorTest, SpinTurnsAboutItsOwnAxesInGameTimeOnly) {
    // The 30 degrees given here are dropped at the start. If they were kept, the coin would stand
    // at 120 after a second and not at 90.
    build(R"({"objects": [{"name": "Coin", "transform": {"rotation": [0, 30, 0]},
              "components": [{"type": "ObjectSpin", "DegreesY": 90}]}]})");
    frames(1); // the start resets the rotation, then the first frame turns 1.5 degrees
    frames(59);
    EXPECT_NEAR(at("/Coin").transform().local_euler_angles().y, 90.0f, 0.01f)
        << "a quarter turn in one second";
    world.time().set_scale(0.0f);
    frames(60);
    EXPECT_NEAR(at("/Coin").transform().local_euler_angles().y, 90.0f, 0.01f) << "a pause stops the spin";
}

TEST_F(DecorTest, BackgroundScrollsItsTextureWithGameTime) {
    build(R"({"materials": {"Sky": {"color": [1, 1, 1, 1], "texture": "checker"}},
              "objects": [{"name": "Bg", "components": [{"type": "MeshRenderer", "material": "Sky"},
                                                        {"type": "BackgroundScroll"}]}]})");
    // 120 frames are two seconds, so a scroll of -0.02 a second has moved the texture by -0.04.
    frames(120);
    const engine::Vec2 offset = component<engine::MeshRenderer>("/Bg").material().texture_offset;
    EXPECT_NEAR(offset.x, -0.02f * 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(offset.y, 1.0f);
}

TEST_F(DecorTest, LoopingBurstsAtOnceThenAtTheFixedIntervalAndOnlyWhileSwitchedOn) {
    // Equal bounds make the interval exactly 0.5 s and a factor of 0 puts the spark on the spawner
    // itself. A life of 0.2 s is shorter than the interval, so two sparks do not overlap in time.
    build(R"({"objects": [{"name": "Spawner", "transform": {"position": [1, 2, 3]},
              "components": [{"type": "PrefabLooping", "FXLoop": "Spark", "intervalMin": 0.5,
                              "intervalMax": 0.5, "positionFactor": 0, "killtime": 0.2}]}]})");
    frames(1);
    EXPECT_EQ(count_named(world, "Spark"), 1) << "the first burst comes in the first frame";
    for (const auto& root : world.roots()) {
        if (root->name() != "Spark") continue;
        EXPECT_EQ(root->transform().position(), engine::Vec3(1, 2, 3));
    }
    frames(14); // 0.25 s: the first instance lived its 0.2 s
    EXPECT_EQ(count_named(world, "Spark"), 0);
    frames(15); // the first burst came one frame in, so the second is one frame past 0.5 s
    EXPECT_EQ(count_named(world, "Spark"), 0);
    frames(1);
    EXPECT_EQ(count_named(world, "Spark"), 1);
    at("/Spawner").set_active(false);
    // Half a second is also long enough for the spark still alive to reach the end of its 0.2 s,
    // so the count can fall to 0.
    frames(30);
    EXPECT_EQ(count_named(world, "Spark"), 0) << "a switched-off spawner spawns nothing";
}

TEST_F(DecorTest, LoopingOffsetsStayInsideThePositionFactor) {
    // With a life of 10 s no spark dies during the two seconds of the test, so all of them can be
    // counted. At no more than 0.2 s apart, two seconds hold at least 10.
    build(R"({"objects": [{"name": "Spawner", "components": [{"type": "PrefabLooping", "FXLoop": "Spark",
              "intervalMin": 0.1, "intervalMax": 0.2, "positionFactor": 0.5, "killtime": 10}]}]})");
    frames(120);
    int spawned = 0;
    for (const auto& root : world.roots()) {
        if (root->name() != "Spark") continue;
        ++spawned;
        const engine::Vec3 p = root->transform().position();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_LE(std::abs(p[axis]), 0.5f);
    }
    EXPECT_GE(spawned, 10);
}

TEST_F(DecorTest, ParticleMasterEndsItsObjectOnceItsEffectsPlayedOut) {
    const struct {
        const char* name;
        const char* components;
        int frames_alive; // frames after which the object is still there
    } cases[] = {
        {"no systems", "", 0},
        {"playing audio holds it", R"(, {"type": "AudioSource", "play_on_awake": true, "length": 0.5})", 1},
        {"a child system", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The audio case leaves its object alive, so without clearing, the next case would find
        // the old /Fx.
        world.clear_scene();
        const bool child = std::string(c.name) == "a child system";
        build(std::string(R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleMaster"})") +
              c.components + "]" +
              (child ? R"(, "children": [{"name": "Burst", "components": [{"type": "ParticleSystem",
                    "looping": false, "duration": 0.1, "lifetime": 0.2, "burst": 3, "rate": 0}]}])"
                     : "") +
              "}]}");
        frames(1);
        // One frame is stepped in each case, so what matters here is whether frames_alive is above
        // 0.
        EXPECT_EQ(world.find_path("/Fx") != nullptr, c.frames_alive > 0);
        if (child) {
            EXPECT_EQ(component<game::ParticleMaster>("/Fx").particles.size(), 1u);
            // The burst is over after at most 0.1 s of emission plus 0.2 s of life, or 18 frames,
            // so 30 leave a margin.
            frames(30); // the burst's particles have died
            EXPECT_EQ(world.find_path("/Fx"), nullptr);
        }
    }
}

TEST_F(DecorTest, ParticleMasterWithoutEmitOnAwakeHoldsEmissionUntilAsked) {
    build(R"({"objects": [{"name": "Fx", "components": [
        {"type": "ParticleSystem", "burst": 2}, {"type": "ParticleMaster", "emitOnAwake": false}]}]})");
    auto& system = component<engine::ParticleSystem>("/Fx");
    // No frame has run yet, so emission must be off by the time build returns, before the system
    // can send out its burst.
    EXPECT_FALSE(system.emission_enabled());
    component<game::ParticleMaster>("/Fx").BeginEmission();
    EXPECT_TRUE(system.emission_enabled());
    component<game::ParticleMaster>("/Fx").Emit(false);
    EXPECT_FALSE(system.looping);
}

TEST_F(DecorTest, ParticleMasterHeldFromStartWaitsUntilItHasEmittedAndFinished) {
    build(R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleMaster", "emitOnAwake": false}],
        "children": [{"name": "Burst", "components": [{"type": "ParticleSystem",
            "looping": false, "duration": 0.1, "lifetime": 0.2, "burst": 3, "rate": 0}]}]}]})");
    frames(60); // longer than the one-shot cycle: it ran out silently while held
    ASSERT_NE(world.find_path("/Fx"), nullptr);
    const auto& burst = component<engine::ParticleSystem>("/Fx/Burst");
    EXPECT_TRUE(burst.particles().empty());

    // The one-shot cycle has already run out, so beginning has to start it afresh; merely
    // switching emission on would give no particles.
    component<game::ParticleMaster>("/Fx").BeginEmission();
    frames(1);
    EXPECT_EQ(burst.particles().size(), 3u);
    ASSERT_NE(world.find_path("/Fx"), nullptr);
    // The burst reference points into /Fx, which goes away during these frames, so it must not be
    // used after them.
    frames(30);
    EXPECT_EQ(world.find_path("/Fx"), nullptr);
}

class SkyCameraTest : public GameFixture {
protected:
    // Builds the scene without stepping it, so the test decides what input the first frame sees.
    // The reference holds as long as the scene does.
    game::SkyCamera& sky() {
        build(R"({"objects": [{"name": "Sky", "components": [{"type": "SkyCamera"}]}]})");
        return component<game::SkyCamera>("/Sky");
    }
};

TEST_F(SkyCameraTest, VelocityRampsUpToSpeedAndDecaysExactlyToZero) {
    game::SkyCamera& cam = sky();
    world.input().set_axis("Horizontal", 1.0f);
    std::vector<float> lengths;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        lengths.push_back(glm::length(cam.velocity));
    }
    // Speed grows by 50 / 60, about 0.83, a frame and so reaches its limit of 10 in 12 frames; the
    // 20 stepped leave time to see it stay there.
    EXPECT_NEAR(lengths[0], 50.0f * dt, 1e-5f);
    EXPECT_NEAR(lengths[1], 2 * 50.0f * dt, 1e-5f);
    EXPECT_FLOAT_EQ(lengths.back(), 10.0f) << "it stops growing at the speed";
    const engine::Vec3 before = cam.position;
    frames(1);
    // The whole velocity is added in one frame, not scaled by the frame time: 10 units of speed
    // move the focus by 10.
    EXPECT_NEAR(cam.position.x - before.x, 10.0f, 1e-4f) << "the velocity is added once per frame";

    world.input().set_axis("Horizontal", 0.0f);
    frames(1);
    EXPECT_NEAR(glm::length(cam.velocity), 10.0f - 70.0f * dt, 1e-4f);
    // Slowing takes 70 / 60, about 1.17, off each frame, so 10 is used up in nine frames. The
    // exact zero below needs the last step to be cut short and not overshoot.
    frames(20);
    EXPECT_EQ(cam.velocity, engine::Vec3(0.0f));
}

TEST_F(SkyCameraTest, ZoomStopsAtItsLimitsAndTheCameraStaysBehindTheFocus) {
    game::SkyCamera& cam = sky();
    EXPECT_FLOAT_EQ(cam.currentDistance, 30.0f);
    // The axis reads at most one unit a frame: hold it to zoom further.
    const struct {
        float scroll;
        int frames;
        float distance;
    } cases[] = {{1.0f, 5, 25.0f}, {1.0f, 30, 10.0f}, {-1.0f, 60, 50.0f}, {-0.5f, 1, 50.0f}};
    // The rows carry on from one another: 30 less 5 is 25, then 15 of the 30 frames reach the
    // lower limit of 10, then 40 of the 60 reach the upper limit of 50, and a further half unit
    // changes nothing.
    for (const auto& c : cases) {
        world.input().set_axis("Mouse ScrollWheel", c.scroll);
        frames(c.frames);
        EXPECT_FLOAT_EQ(cam.currentDistance, c.distance) << "scroll " << c.scroll << " for " << c.frames;
    }
    world.input().set_axis("Mouse ScrollWheel", 0.0f);
    world.input().set_axis("Vertical", 1.0f);
    frames(10);
    const engine::Transform& t = at("/Sky").transform();
    // This runs from the camera to its focus, so a dot product of 1 with the forward direction
    // means that the camera looks straight at it.
    const engine::Vec3 back = cam.position - t.position();
    EXPECT_NEAR(glm::length(back), cam.currentDistance, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(back), t.forward()), 1.0f, 1e-5f);
    // At 45 degrees the height is the distance times the square root of one half: the 50 left by
    // the last row puts the camera about 35.4 above its focus.
    EXPECT_NEAR(t.position().y - cam.position.y, cam.currentDistance * std::sqrt(0.5f), 1e-3f)
        << "45 degrees above the ground plane";
}

} // namespace
