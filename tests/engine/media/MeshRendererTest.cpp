/*
 * Checks that a MeshRenderer's world bounds are the axis-aligned box around its mesh after scale,
 * turn and move, its own and its parent's. Each case places an optional parent and a child in a
 * new World, sets the mesh and size, and compares centre and size axis by axis. The expected boxes
 * are worked out by hand.
 */
#include "engine/media/MeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace engine {
namespace {

// The defaults form the identity pose, so a case spells out only what it changes. Angles are in
// degrees.
struct Pose {
    Vec3 position{0.0f};
    Vec3 euler{0.0f};
    Vec3 scale{1.0f};
};

void place(Transform& t, const Pose& p) {
    t.set_local_position(p.position);
    t.set_local_euler_angles(p.euler);
    t.set_local_scale(p.scale);
}

TEST(MeshRendererTest, WorldBoundsHoldTheMeshUnderTheWholeWorldMatrix) {
    // A unit square turned by 45 degrees reaches cos 45 + sin 45 across, which is the square root
    // of 2.
    const float diagonal = std::sqrt(2.0f);
    // For "scaled then turned", (1, 2, 3) becomes (2, 2, 3) by the scale, and the quarter turn
    // about y swaps x and z to give (3, 2, 2). Under the rolled parent, (1, 2, 3) stretches to (1,
    // 6, 3) and the roll swaps x and y to give (6, 1, 3).
    const struct {
        const char* label;
        PrimitiveKind mesh;
        Vec3 size;
        Pose pose;
        std::optional<Pose> parent;
        Vec3 center;
        Vec3 bounds;
    } cases[] = {
        {"moved box", PrimitiveKind::Box, {1, 2, 3}, {{1, 2, 3}}, {}, {1, 2, 3}, {1, 2, 3}},
        // Scaled along x first, then turned so that x lies along z.
        {"scaled then turned",
         PrimitiveKind::Box,
         {1, 2, 3},
         {{10, 0, 0}, {0, 90, 0}, {2, 1, 1}},
         {},
         {10, 0, 0},
         {3, 2, 2}},
        {"an eighth turn widens",
         PrimitiveKind::Box,
         {1, 1, 1},
         {{}, {0, 45, 0}},
         {},
         {0, 0, 0},
         {diagonal, 1, diagonal}},
        {"plane stood up", PrimitiveKind::Plane, {2, 5, 4}, {{}, {90, 0, 0}}, {}, {0, 0, 0}, {2, 4, 0}},
        {"stretched sphere",
         PrimitiveKind::Sphere,
         {1, 1, 1},
         {{0, -1, 0}, {}, {2, 3, 4}},
         {},
         {0, -1, 0},
         {2, 3, 4}},
        // The parent's scale applies before its turn: stretched along y, then rolled onto x.
        {"under a scaled, rolled parent",
         PrimitiveKind::Box,
         {1, 2, 3},
         {},
         Pose{{0, 5, 0}, {0, 0, 90}, {1, 3, 1}},
         {0, 5, 0},
         {6, 1, 3}},
    };
    for (const auto& c : cases) {
        World world;
        // Null makes the object a root, so its local pose is then its world pose.
        GameObject* parent = c.parent ? &world.create_object("Parent") : nullptr;
        if (parent) place(parent->transform(), *c.parent);
        GameObject& o = world.create_object("Box", parent);
        place(o.transform(), c.pose);
        auto* r = o.add_component<MeshRenderer>();
        r->mesh = c.mesh;
        r->size = c.size;

        const Bounds b = r->world_bounds();
        for (int i = 0; i < 3; ++i) {
            // The turns go through sines and cosines, so the results are near the whole numbers,
            // not equal to them.
            EXPECT_NEAR(b.center[i], c.center[i], 1e-4f) << c.label << " centre axis " << i;
            EXPECT_NEAR(b.size[i], c.bounds[i], 1e-4f) << c.label << " size axis " << i;
        }
    }
}

} // namespace
} // namespace engine
