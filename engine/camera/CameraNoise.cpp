#include "engine/camera/CameraNoise.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Error.h"
#include "engine/core/Time.h"

#include <array>
#include <cmath>

namespace engine {

namespace {
constexpr int kChannels = 6; // position x, y, z, then pitch, yaw, roll
constexpr int kWaves = 3;

// Rates in cycles per base cycle. Every wave starts at zero, so a camera whose noise has not run
// yet (or runs at frequency gain 0 from the start) stands exactly on its pose.
constexpr std::array<std::array<double, kWaves>, kChannels> kRates{{
    {1.00, 2.13, 4.37},
    {0.87, 1.93, 3.71},
    {1.11, 2.57, 5.03},
    {0.93, 2.29, 3.89},
    {1.07, 1.79, 4.61},
    {0.81, 2.41, 4.19},
}};
// They add up to 1: a channel never leaves [-1, 1].
constexpr std::array<double, kWaves> kWeights{0.55, 0.3, 0.15};

constexpr double kTwoPi = 6.283185307179586;
} // namespace

Vec3 CameraNoise::sample(int first_channel, Vec3 amplitude) const {
    Vec3 out(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        const auto& rates = at(kRates, first_channel + axis);
        double sum = 0.0;
        for (std::size_t k = 0; k < kWaves; ++k)
            sum += kWeights[k] * std::sin(kTwoPi * rates[k] * phase_);
        out[axis] = static_cast<float>(sum) * amplitude[axis] * amplitude_gain;
    }
    return out;
}

Vec3 CameraNoise::position_offset() const {
    return sample(0, position_amplitude);
}

Vec3 CameraNoise::rotation_offset() const {
    return sample(3, rotation_amplitude);
}

void CameraNoise::late_update() {
    phase_ += static_cast<double>(time().delta()) * frequency * frequency_gain;
}

void CameraNoise::describe(ClassBuilder<CameraNoise>& c) {
    c.field("amplitude_gain", &CameraNoise::amplitude_gain);
    c.field("frequency_gain", &CameraNoise::frequency_gain);
    c.field("position_amplitude", &CameraNoise::position_amplitude);
    c.field("rotation_amplitude", &CameraNoise::rotation_amplitude);
    c.field("frequency", &CameraNoise::frequency);
}

} // namespace engine
