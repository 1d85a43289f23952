#include "engine/physics/SureOverlap.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// The radius of the largest ball around `p` (in the shape's own frame) that lies inside the shape,
// zero or less when `p` is outside or the shape is not one of the kinds known here. Boxes and
// cylinders are rounded at their edges by their margin, so a point nearer a face than the margin
// gives zero rather than a guess.
btScalar inner_radius(const btCollisionShape& shape, const btVector3& p) {
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return static_cast<const btSphereShape&>(shape).getRadius() - p.length();
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        if (capsule.getUpAxis() != 1) return 0;
        const btScalar half = capsule.getHalfHeight();
        const btVector3 nearest(0, std::clamp(p.y(), -half, half), 0);
        return capsule.getRadius() - (p - nearest).length();
    }
    case BOX_SHAPE_PROXYTYPE: {
        const auto& box = static_cast<const btBoxShape&>(shape);
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btScalar face =
            std::min({half.x() - std::abs(p.x()), half.y() - std::abs(p.y()), half.z() - std::abs(p.z())});
        return face >= box.getMargin() ? face : 0;
    }
    case CYLINDER_SHAPE_PROXYTYPE: {
        const auto& cylinder = static_cast<const btCylinderShape&>(shape);
        if (cylinder.getUpAxis() != 1) return 0;
        const btVector3 half = cylinder.getHalfExtentsWithMargin();
        const btScalar side = half.x() - std::sqrt(p.x() * p.x() + p.z() * p.z());
        const btScalar face = std::min(side, half.y() - std::abs(p.y()));
        return face >= cylinder.getMargin() ? face : 0;
    }
    default:
        return 0;
    }
}

bool unscaled(const btCollisionShape& shape) {
    return shape.getLocalScaling() == btVector3(1, 1, 1);
}

// With a ball of radius r around `p` inside `a` and one of radius s around the same point inside
// `b`, no move shorter than r + s takes them apart: a lower bound of how deep they overlap.
btScalar depth_around(const btCollisionObject& a, const btCollisionObject& b, const btVector3& p) {
    const btScalar in_a = inner_radius(*a.getCollisionShape(), a.getWorldTransform().invXform(p));
    if (in_a <= 0) return 0;
    const btScalar in_b = inner_radius(*b.getCollisionShape(), b.getWorldTransform().invXform(p));
    return in_b > 0 ? in_a + in_b : 0;
}

} // namespace

bool surely_overlapping(const btCollisionObject& a, const btCollisionObject& b, float depth) {
    const btCollisionShape* shape_a = a.getCollisionShape();
    const btCollisionShape* shape_b = b.getCollisionShape();
    if (!shape_a || !shape_b || !unscaled(*shape_a) || !unscaled(*shape_b)) return false;
    return depth_around(a, b, a.getWorldTransform().getOrigin()) > depth ||
           depth_around(a, b, b.getWorldTransform().getOrigin()) > depth;
}

} // namespace engine::physics_detail
