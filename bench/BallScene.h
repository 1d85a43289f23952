/*
 * Fixes the sizes, timing and starting poses of a field of balls dropped a short way onto a floor
 * whose top lies at y = 0.
 */
#pragma once

#include <cmath>
#include <random>
#include <vector>

namespace bench {

// The resting-balls scene, shared by the engine's and bare Bullet's versions so that both simulate
// exactly the same starting poses.
struct BallScene {
    static constexpr float radius = 0.12f;
    static constexpr float mass = 1.0f;
    // Wider than a ball's diameter of 0.24, so neighbours start apart.
    static constexpr float spacing = 0.3f;
    static constexpr float floor_half[3] = {200.0f, 1.0f, 200.0f};
    static constexpr float floor_y = -1.0f;
    static constexpr float gravity = -9.81f;
    static constexpr float frame = 1.0f / 60.0f;
    static constexpr float step = 0.02f;
    static constexpr int warm_up_frames = 120;

    struct Ball {
        float x, y, z;
    };

    // Fills a square grid row by row: 1000 balls give a side of 32. The fixed seed repeats the
    // same lifts on each call, and the lowest possible ball just touches the floor.
    static std::vector<Ball> balls(int count) {
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        std::mt19937 random(12345u);
        std::uniform_real_distribution<float> lift(0.0f, 0.5f);
        std::vector<Ball> out;
        out.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const float x = (static_cast<float>(i % side) - 0.5f * static_cast<float>(side)) * spacing;
            const float z = (static_cast<float>(i / side) - 0.5f * static_cast<float>(side)) * spacing;
            out.push_back({x, radius + lift(random), z});
        }
        return out;
    }
};

} // namespace bench
