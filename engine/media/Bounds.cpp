/*
 * Tests and grows a box through its corners, since only its centre and size are stored.
 */
#include "engine/media/Bounds.h"

namespace engine {

bool Bounds::contains(Vec3 point) const {
    const Vec3 lo = min(), hi = max();
    for (int i = 0; i < 3; ++i)
        if (point[i] < lo[i] || point[i] > hi[i]) return false;
    return true;
}

void Bounds::encapsulate(Vec3 point) {
    *this = from_min_max(glm::min(min(), point), glm::max(max(), point));
}

} // namespace engine
