#include "app/render/SkyDome.h"

#include <cmath>

namespace app {

namespace {

// Rings from the horizon to the zenith, placed at (pi / 2) u^2 for evenly spaced u: the gradient goes
// with the square root of the height, so this spaces the colours about evenly. Around, enough
// segments that a chord between two corners sags less than a step in 255 of colour.
constexpr int kRings = 24;
constexpr int kSegments = 32;
// Below the horizon the colour no longer changes, but rings there let what the land covers be left
// out; they grow apart downwards, as the cover becomes surer.
constexpr float kBelow[] = {-0.02f, -0.06f, -0.15f, -0.4f, -0.9f};
constexpr int kBelowRings = static_cast<int>(sizeof(kBelow) / sizeof(kBelow[0]));

} // namespace

SkyDome make_sky_dome() {
    SkyDome dome;
    const float half_pi = glm::half_pi<float>();
    // Rings from the lowest below the horizon up to the last under the zenith; the zenith and the
    // nadir are single points.
    std::vector<float> elevations;
    for (int r = kBelowRings - 1; r >= 0; --r)
        elevations.push_back(kBelow[r]);
    for (int r = 0; r < kRings; ++r) {
        const float u = static_cast<float>(r) / static_cast<float>(kRings);
        elevations.push_back(half_pi * u * u);
    }
    for (const float elevation : elevations) {
        for (int s = 0; s < kSegments; ++s) {
            const float azimuth =
                glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(kSegments);
            dome.directions.emplace_back(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                                         std::cos(elevation) * std::sin(azimuth));
        }
    }
    const int rings = static_cast<int>(elevations.size());
    const auto zenith = static_cast<unsigned int>(dome.directions.size());
    dome.directions.emplace_back(0.0f, 1.0f, 0.0f);
    const auto nadir = static_cast<unsigned int>(dome.directions.size());
    dome.directions.emplace_back(0.0f, -1.0f, 0.0f);

    const auto at = [](int ring, int segment) {
        return static_cast<unsigned int>(ring * kSegments + (segment % kSegments));
    };
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < kSegments; ++s)
            dome.indices.insert(dome.indices.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s),
                                                     at(r + 1, s + 1), at(r, s + 1)});
    for (int s = 0; s < kSegments; ++s) {
        dome.indices.insert(dome.indices.end(), {at(rings - 1, s), zenith, at(rings - 1, s + 1)});
        dome.indices.insert(dome.indices.end(), {at(0, s), at(0, s + 1), nadir});
    }
    return dome;
}

void visible_sky(const SkyDome& dome, const glm::mat4& view_projection, float lowest,
                 std::vector<unsigned int>& out) {
    out.clear();
    // For each corner, the sides of the view it lies beyond, one bit each (and below `lowest`).
    std::vector<unsigned char> outside(dome.directions.size());
    for (std::size_t i = 0; i < dome.directions.size(); ++i) {
        const engine::Vec3 d = dome.directions[i];
        const engine::Vec4 p = view_projection * engine::Vec4(d, 0.0f);
        outside[i] = static_cast<unsigned char>((p.x > p.w ? 1 : 0) | (p.x < -p.w ? 2 : 0) |
                                                (p.y > p.w ? 4 : 0) | (p.y < -p.w ? 8 : 0) |
                                                (p.w <= 0.0f ? 16 : 0) | (d.y < lowest ? 32 : 0));
    }
    // A triangle all of whose corners lie beyond one side lies beyond it whole: every point of it
    // mixes its corners, and (below `lowest`) a mix of unit directions is no higher once normalised.
    for (std::size_t i = 0; i + 2 < dome.indices.size(); i += 3) {
        const unsigned int a = dome.indices[i], b = dome.indices[i + 1], c = dome.indices[i + 2];
        if ((outside.at(a) & outside.at(b) & outside.at(c)) != 0) continue;
        out.insert(out.end(), {a, b, c});
    }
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
