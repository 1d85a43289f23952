#pragma once

#include "engine/math/Math.h"

#include <array>
#include <vector>

namespace app {

// The sky as a closed sphere of directions round the eye, fine where its gradient changes fast (near
// the horizon) and coarse where it hardly changes (near the zenith), so its colour can be worked
// out at the corners and blended across each triangle: a software rasterizer then does next to
// nothing per sky pixel. Everything below the horizon is the horizon's colour.
struct SkyDome {
    std::vector<engine::Vec3> directions; // unit length
    std::vector<unsigned int> indices;    // triangles, drawn from inside with culling off
};

SkyDome make_sky_dome();

// The dome's triangles that may show: those not wholly outside one side of the view (a direction
// has no position, so the corners go through `view_projection` with w 0) and not wholly below
// `lowest` in height, where something else is sure to cover the sky. Replaces `out`.
void visible_sky(const SkyDome& dome, const glm::mat4& view_projection, float lowest,
                 std::vector<unsigned int>& out);

// A square facing the eye from `towards_sun` that holds every direction within `reach` radians of
// it (the sun's disc and glow), as four corners in order round it. Not unit length: the corners lie
// on the plane one unit from the eye, where a pixel's direction interpolates exactly.
std::array<engine::Vec3, 4> sun_patch(engine::Vec3 towards_sun, float reach);

} // namespace app
