#include "app/render/SkyDome.h"
#include "app/render/Environment.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <optional>

namespace app {
namespace {

using engine::Vec3;

// The exact gradient the sky shows in a direction, encoded as sRGB.
Vec3 exact_sky(Vec3 direction) {
    const Vec3 horizon = environment::to_linear(environment::srgb(environment::kHorizon));
    const Vec3 zenith = environment::to_linear(environment::srgb(environment::kZenith));
    const float t = std::sqrt(std::max(glm::normalize(direction).y, 0.0f));
    return environment::to_srgb(horizon + (zenith - horizon) * t);
}

// What the rasterizer shows along a ray from the eye: the corners' colours blended where the ray
// meets a triangle, or nothing if it slips through the dome.
std::optional<Vec3> dome_colour(const SkyDome& dome, Vec3 ray) {
    for (std::size_t i = 0; i + 2 < dome.indices.size(); i += 3) {
        const Vec3 a = dome.directions.at(dome.indices[i]), b = dome.directions.at(dome.indices[i + 1]),
                   c = dome.directions.at(dome.indices[i + 2]);
        // Möller–Trumbore, from the eye at the origin.
        const Vec3 e1 = b - a, e2 = c - a, p = glm::cross(ray, e2);
        const float det = glm::dot(e1, p);
        if (std::abs(det) < 1e-9f) continue;
        const Vec3 s = -a;
        const float u = glm::dot(s, p) / det;
        const Vec3 q = glm::cross(s, e1);
        const float v = glm::dot(ray, q) / det, along = glm::dot(e2, q) / det;
        if (u < -1e-5f || v < -1e-5f || u + v > 1.0f + 1e-5f || along <= 0.0f) continue;
        return exact_sky(a) * (1.0f - u - v) + exact_sky(b) * u + exact_sky(c) * v;
    }
    return std::nullopt;
}

// The dome's corners carry the colour and the triangles blend it, so every direction, near the
// horizon where the gradient is steepest as much as overhead and below, must land on the dome and
// show the exact gradient there to within a step in 255.
TEST(SkyDomeTest, EveryDirectionShowsTheGradientWithinOneStep) {
    const SkyDome dome = make_sky_dome();
    int checked = 0;
    for (int e = -10; e <= 90; ++e) {
        // Elevations in half degrees near the horizon, whole ones above, and odd azimuths so the rays
        // fall between the corners.
        const float elevation = glm::radians(static_cast<float>(e) * (e < 10 ? 0.5f : 1.0f));
        for (int k = 0; k < 37; ++k) {
            const float azimuth = glm::radians(3.7f + 9.73f * static_cast<float>(k));
            const Vec3 ray(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                           std::cos(elevation) * std::sin(azimuth));
            const std::optional<Vec3> shown = dome_colour(dome, ray);
            ASSERT_TRUE(shown.has_value()) << "elevation " << e << ", azimuth " << k;
            const Vec3 exact = exact_sky(ray);
            for (int c = 0; c < 3; ++c)
                EXPECT_LE(std::abs((*shown)[c] - exact[c]) * 255.0f, 1.0f)
                    << "elevation " << e << ", azimuth " << k << ", channel " << c;
            ++checked;
        }
    }
    EXPECT_TRUE(dome_colour(dome, Vec3(0.0f, -1.0f, 0.0f)).has_value()) << "straight down";
    EXPECT_TRUE(dome_colour(dome, Vec3(0.0f, 1.0f, 0.0f)).has_value()) << "straight up";
    EXPECT_EQ(checked, 101 * 37);
}

// What is left out of the dome must be wholly out of view or wholly under the cut, and leaving it
// out must matter: most of a sphere lies outside a view, and everything under the land.
TEST(SkyDomeTest, OnlyTrianglesThatMayShowAreKept) {
    const SkyDome dome = make_sky_dome();
    const glm::mat4 view_projection = glm::perspective(glm::radians(50.0f), 16.0f / 9.0f, 0.1f, 100.0f) *
                                      glm::lookAt(Vec3(0.0f), Vec3(0.0f, -0.2f, 1.0f), Vec3(0, 1, 0));
    std::vector<unsigned int> all_in_view, above_cut;
    visible_sky(dome, view_projection, -2.0f, all_in_view);
    visible_sky(dome, view_projection, -0.05f, above_cut);
    EXPECT_LT(all_in_view.size(), dome.indices.size() / 3);
    EXPECT_LT(above_cut.size(), all_in_view.size());
    // Every direction the view sees, on a grid over the picture, still meets a kept triangle unless it
    // lies under the cut.
    const glm::mat4 inverse = glm::inverse(view_projection);
    const auto kept_hit = [&](const std::vector<unsigned int>& kept, Vec3 ray) {
        SkyDome part{dome.directions, kept};
        return dome_colour(part, ray).has_value();
    };
    for (int y = -10; y <= 10; ++y) {
        for (int x = -10; x <= 10; ++x) {
            const engine::Vec4 far = inverse * engine::Vec4(static_cast<float>(x) / 10.0f,
                                                            static_cast<float>(y) / 10.0f, 1.0f, 1.0f);
            const Vec3 ray = glm::normalize(Vec3(far) / far.w);
            EXPECT_TRUE(kept_hit(all_in_view, ray)) << x << "," << y;
            if (ray.y >= -0.05f) {
                EXPECT_TRUE(kept_hit(above_cut, ray)) << x << "," << y;
            }
        }
    }
}

// The sun's patch must hold its whole glow, wherever the sun stands, straight overhead included.
TEST(SkyDomeTest, TheSunsPatchHoldsEveryDirectionWithinItsReach) {
    const float reach = 0.3f;
    for (const Vec3 sun : {environment::kTowardsSun, Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f)}) {
        const auto corners = sun_patch(sun, reach);
        const Vec3 centre = glm::normalize(sun);
        for (const Vec3& corner : corners)
            EXPECT_NEAR(glm::dot(corner - centre, centre), 0.0f, 1e-5f) << "corners on the plane a unit off";
        // Each edge's nearest point to the centre is at least as far round as the reach.
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Vec3 middle = (corners[i] + corners[(i + 1) % corners.size()]) * 0.5f;
            EXPECT_GE(std::acos(glm::dot(glm::normalize(middle), centre)), reach - 1e-4f);
        }
    }
}

} // namespace
} // namespace app
