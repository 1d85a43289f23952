#include "app/render/SkyDome.h"

#include <cmath>

namespace app {

namespace {

// Rings from the horizon to the zenith, placed at (pi / 2) u^2 for evenly spaced u: the gradient goes
// with the square root of the height, so this spaces the colours about evenly. Around, enough
// segments that a chord between two corners sags less than a step in 255 of colour.
constexpr int kRings = 24;
constexpr int kSegments = 32;

} // namespace

SkyDome make_sky_dome() {
    SkyDome dome;
    const float half_pi = glm::half_pi<float>();
    // Ring 0 is the horizon; the zenith and the nadir are single points.
    for (int r = 0; r < kRings; ++r) {
        const float u = static_cast<float>(r) / static_cast<float>(kRings);
        const float elevation = half_pi * u * u;
        for (int s = 0; s < kSegments; ++s) {
            const float azimuth =
                glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(kSegments);
            dome.directions.emplace_back(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                                         std::cos(elevation) * std::sin(azimuth));
        }
    }
    const auto zenith = static_cast<unsigned int>(dome.directions.size());
    dome.directions.emplace_back(0.0f, 1.0f, 0.0f);
    const auto nadir = static_cast<unsigned int>(dome.directions.size());
    dome.directions.emplace_back(0.0f, -1.0f, 0.0f);

    const auto at = [](int ring, int segment) {
        return static_cast<unsigned int>(ring * kSegments + (segment % kSegments));
    };
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSegments; ++s)
            dome.indices.insert(dome.indices.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s),
                                                     at(r + 1, s + 1), at(r, s + 1)});
    for (int s = 0; s < kSegments; ++s) {
        dome.indices.insert(dome.indices.end(), {at(kRings - 1, s), zenith, at(kRings - 1, s + 1)});
        dome.indices.insert(dome.indices.end(), {at(0, s), at(0, s + 1), nadir});
    }
    return dome;
}

std::array<engine::Vec3, 4> sun_patch(engine::Vec3 towards_sun, float reach) {
    const engine::Vec3 centre = glm::normalize(towards_sun);
    const engine::Vec3 helper = std::abs(centre.y) > 0.99f ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 1, 0);
    const engine::Vec3 side = glm::normalize(glm::cross(helper, centre));
    const engine::Vec3 up = glm::cross(centre, side);
    // A circle of angular radius `reach` meets that plane in a circle of radius tan(reach).
    const float half = std::tan(reach);
    return {centre + (-side - up) * half, centre + (side - up) * half, centre + (side + up) * half,
            centre + (-side + up) * half};
}

} // namespace app
