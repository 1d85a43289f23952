/*
 * Measures the wobble a CameraNoise adds to a virtual camera, and checks that the main camera
 * shows it. The rig uses a brain with no blend, so the main camera stands on the virtual camera's
 * pose from the first frame; the noise advances as the world steps, and its offsets are sampled
 * after each step. The tests cover zero gains, limits and smoothness, exact repetition, and the
 * way frequency gain and time scale set the pace.
 */
#include "engine/camera/CameraNoise.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// A noisy virtual camera shown by a brain that cuts; it samples the wobble frame by frame.
struct NoisyRig {
    explicit NoisyRig(float amplitude_gain, float frequency_gain) {
        main = world.create_object("Main Camera").add_component<CameraBrain>();
        main->set_default_blend(0.0f);
        GameObject& o = world.create_object("Shaky");
        // Tilting and turning the camera makes an offset along its own axes differ from the same
        // offset along world axes, which the pose check further down relies on.
        o.transform().set_position({1, 2, 3});
        o.transform().set_euler_angles({10, 30, 0});
        camera = o.add_component<VirtualCamera>();
        noise = o.add_component<CameraNoise>();
        noise->amplitude_gain = amplitude_gain;
        noise->frequency_gain = frequency_gain;
    }
    struct Sample {
        Vec3 position;
        Vec3 rotation;
    };
    std::vector<Sample> run(int frames, float dt = 1 / 60.0f) {
        std::vector<Sample> out;
        for (int i = 0; i < frames; ++i) {
            // Step first, then sample: entry i holds the offsets after i + 1 frames.
            world.step(dt);
            out.push_back({noise->position_offset(), noise->rotation_offset()});
        }
        return out;
    }

    World world;
    CameraBrain* main = nullptr;
    VirtualCamera* camera = nullptr;
    CameraNoise* noise = nullptr;
};

TEST(NoiseWobble, WithoutGainTheCameraStandsExactlyOnItsPose) {
    struct Case {
        const char* name;
        float amplitude_gain;
        float frequency_gain;
    };
    const std::vector<Case> cases = {{"no amplitude", 0, 1}, {"no pace", 1, 0}, {"neither", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoisyRig rig(c.amplitude_gain, c.frequency_gain);
        // Taken before any frame. The noisy pose is compared with it by exact equality, so even a
        // tiny leftover offset fails.
        const CameraPose still = rig.camera->base_pose();
        for (int frame = 0; frame < 90; ++frame) {
            rig.world.step(1 / 30.0f);
            const CameraPose p = rig.camera->pose();
            ASSERT_EQ(p.position, still.position);
            ASSERT_EQ(p.rotation, still.rotation);
            ASSERT_EQ(rig.main->transform().position(), still.position);
        }
    }
}

TEST(NoiseWobble, StaysWithinItsScaledAmplitudeMovesSmoothlyAndRepeatsExactly) {
    const float gain = 2.0f;
    NoisyRig rig(gain, 1.0f);
    const Vec3 position_bound = rig.noise->position_amplitude * gain;
    const Vec3 rotation_bound = rig.noise->rotation_amplitude * gain;
    const auto samples = rig.run(600);

    Vec3 position_peak(0.0f), rotation_peak(0.0f), position_step(0.0f), rotation_step(0.0f);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        position_peak = glm::max(position_peak, glm::abs(samples[i].position));
        rotation_peak = glm::max(rotation_peak, glm::abs(samples[i].rotation));
        if (i == 0) continue;
        position_step = glm::max(position_step, glm::abs(samples[i].position - samples[i - 1].position));
        rotation_step = glm::max(rotation_step, glm::abs(samples[i].rotation - samples[i - 1].rotation));
    }
    // With a gain of 2, 0.6 of the bound is 1.2 times the plain amplitude, so a gain that was
    // ignored could not pass.
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        EXPECT_LE(position_peak[axis], position_bound[axis]);
        EXPECT_LE(rotation_peak[axis], rotation_bound[axis]);
        // Beyond the unscaled amplitude: the gain really scales it.
        EXPECT_GT(rotation_peak[axis], rotation_bound[axis] * 0.6f);
        // A frame at 60 Hz moves a small part of the range: a wobble, not a jitter.
        EXPECT_LT(rotation_step[axis], rotation_bound[axis] * 0.3f);
    }
    EXPECT_GT(position_peak.x, position_bound.x * 0.6f);
    EXPECT_GT(position_peak.y, position_bound.y * 0.6f);
    EXPECT_EQ(position_peak.z, 0.0f) << "the default profile does not push forward";
    EXPECT_NE(samples[100].rotation.x, samples[100].rotation.y) << "the axes wobble apart";

    const CameraPose base = rig.camera->base_pose();
    const CameraPose shaken = rig.camera->pose();
    // The position offset is in the camera's own axes, so it is turned by the base rotation before
    // being added.
    EXPECT_EQ(shaken.position, base.position + math::rotate(base.rotation, rig.noise->position_offset()));
    EXPECT_EQ(rig.main->transform().position(), shaken.position) << "the main camera shows the wobble";

    // A second world with the same gains and frames must give the same numbers, so the noise may
    // not depend on chance or on the wall clock.
    NoisyRig again(gain, 1.0f);
    const auto repeat = again.run(600);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i].position, repeat[i].position) << i;
        ASSERT_EQ(samples[i].rotation, repeat[i].rotation) << i;
    }
}

TEST(NoiseWobble, FrequencyGainSetsThePaceAndTimeScaleHoldsIt) {
    NoisyRig slow(1.0f, 1.0f);
    NoisyRig fast(1.0f, 2.0f);
    const auto slow_samples = slow.run(120, 0.025f);
    const auto fast_samples = fast.run(60, 0.025f);
    for (std::size_t i = 0; i < fast_samples.size(); ++i) {
        SCOPED_TRACE(i);
        // Sample i of the fast rig is i + 1 frames at double pace, as much as 2i + 2 frames of the
        // slow one, which is index 2i + 1. For i = 0 both stand at 0.05 s.
        const Vec3 d = glm::abs(fast_samples[i].rotation - slow_samples[2 * i + 1].rotation);
        EXPECT_LT(std::max({d.x, d.y, d.z}), 1e-4f);
    }

    const Vec3 held = fast.noise->rotation_offset();
    fast.world.time().set_scale(0.0f);
    // Frames still run here, but at scale 0 they must not move the noise on.
    fast.run(30);
    EXPECT_EQ(fast.noise->rotation_offset(), held);
}

} // namespace
} // namespace engine
