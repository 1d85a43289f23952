#include "app/render/Frustum.h"

namespace app {

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix added to and taken from the last one give the clip planes.
    const auto row = [&m](int i) { return engine::Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const engine::Vec4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[static_cast<std::size_t>(2 * axis)] = w + row(axis);
        planes_[static_cast<std::size_t>(2 * axis + 1)] = w - row(axis);
    }
}

bool Frustum::may_see(const engine::Bounds& box) const {
    const engine::Vec3 lo = box.min(), hi = box.max();
    for (const engine::Vec4& p : planes_) {
        // The corner furthest along the plane's normal: if even it is behind, all of the box is.
        const engine::Vec3 far(p.x >= 0.0f ? hi.x : lo.x, p.y >= 0.0f ? hi.y : lo.y,
                               p.z >= 0.0f ? hi.z : lo.z);
        if (glm::dot(engine::Vec3(p), far) + p.w < 0.0f) return false;
    }
    return true;
}

} // namespace app
