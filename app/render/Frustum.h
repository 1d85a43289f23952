#pragma once

#include "engine/math/Math.h"
#include "engine/media/Bounds.h"

#include <array>

namespace app {

// The six planes of what a view-projection matrix sees (or of a light's box), each facing inwards.
class Frustum {
public:
    explicit Frustum(const glm::mat4& view_projection);

    // False only when the box lies wholly outside one plane: cheap, and never drops what shows.
    bool may_see(const engine::Bounds& box) const;

private:
    std::array<engine::Vec4, 6> planes_;
};

} // namespace app
