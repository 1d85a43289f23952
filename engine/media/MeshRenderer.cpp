/*
 * Computes a mesh's world box from its transformed local corners, and lists its fields on top of
 * Renderer's.
 */
#include "engine/media/MeshRenderer.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"
#include "engine/media/MeshShapeField.h"

namespace engine {

Bounds MeshRenderer::world_bounds() const {
    const Bounds local = shape().local_bounds();
    const glm::mat4 world = transform().world_matrix();
    const Vec3 lo = local.min(), hi = local.max();
    Bounds out;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the counter pick the high side of x, y and z: corner 5 is (hi.x,
        // lo.y, hi.z).
        const Vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        const Vec3 w(world * Vec4(p, 1.0f));
        if (corner == 0)
            out = {w, Vec3(0.0f)};
        else
            out.encapsulate(w);
    }
    return out;
}

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
    c.base<Renderer>().field("mesh", &MeshRenderer::mesh).field("size", &MeshRenderer::size);
}

} // namespace engine
