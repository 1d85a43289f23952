#include "engine/media/Mesh.h"
#include "engine/media/Bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979;

TEST(MediaBoundsTest, FacesCountAsInsideAndEncapsulateGrowsJustEnough) {
    Bounds b{Vec3(1, 2, 3), Vec3(2, 4, 6)};
    EXPECT_EQ(b.min(), Vec3(0, 0, 0));
    EXPECT_EQ(b.max(), Vec3(2, 4, 6));
    EXPECT_EQ(b.extents(), Vec3(1, 2, 3));
    EXPECT_TRUE(b.contains(Vec3(0, 4, 3)));
    EXPECT_FALSE(b.contains(Vec3(1, 2, 6.01f)));
    EXPECT_FALSE(b.contains(Vec3(-0.01f, 2, 3)));

    b.encapsulate(Vec3(1, 2, 3)); // already inside: unchanged
    EXPECT_EQ(b.min(), Vec3(0, 0, 0));
    EXPECT_EQ(b.max(), Vec3(2, 4, 6));
    b.encapsulate(Vec3(-2, 5, 1));
    EXPECT_EQ(b.min(), Vec3(-2, 0, 0));
    EXPECT_EQ(b.max(), Vec3(2, 5, 6));
}

struct PrimitiveCase {
    const char* label;
    PrimitiveKind kind;
    Vec3 size;
    Vec3 bounds;                  // expected local bounds size, centred on the origin
    std::optional<double> volume; // of the exact shape, for the closed ones
};

const PrimitiveCase kPrimitives[] = {
    {"box", PrimitiveKind::Box, {1, 2, 3}, {1, 2, 3}, 6.0},
    {"box with a negative size", PrimitiveKind::Box, {-1, 2, 3}, {1, 2, 3}, 6.0},
    {"ellipsoid", PrimitiveKind::Sphere, {1, 2, 3}, {1, 2, 3}, kPi / 6 * 6},
    {"cylinder", PrimitiveKind::Cylinder, {2, 1, 0.5f}, {2, 1, 0.5f}, kPi * 1 * 0.25 * 1},
    {"flat cylinder", PrimitiveKind::Cylinder, {1, 0, 1}, {1, 0, 1}, std::nullopt},
    {"capsule", PrimitiveKind::Capsule, {1, 3, 1}, {1, 3, 1}, kPi * 0.25 * 2 + 4.0 / 3 * kPi * 0.125},
    {"capsule lower than wide", PrimitiveKind::Capsule, {2, 1, 2}, {2, 1, 2}, 4.0 / 3 * kPi * 0.5},
    {"plane ignores the height", PrimitiveKind::Plane, {4, 9, 2}, {4, 0, 2}, std::nullopt},
    {"torus", PrimitiveKind::Torus, {2, 0.5f, 2}, {2, 0.5f, 2}, 2 * kPi * 0.75 * kPi * 0.25 * 0.25},
    {"torus thicker than its ring",
     PrimitiveKind::Torus,
     {1, 2, 1},
     {1, 2, 1},
     2 * kPi * 0.25 * kPi * 0.25 * 1},
};

TEST(MeshTest, LocalBoundsAreCentredAndSizedPerKind) {
    for (const auto& c : kPrimitives) {
        const Bounds b = Mesh{c.kind, c.size}.local_bounds();
        EXPECT_EQ(b.center, Vec3(0.0f)) << c.label;
        EXPECT_EQ(b.size, c.bounds) << c.label;
    }
}

// The generated triangles fill the bounds exactly: nothing sticks out, and every face of the box is
// reached.
TEST(MeshTest, GeneratedVerticesSpanTheBounds) {
    for (const auto& c : kPrimitives) {
        const Mesh mesh{c.kind, c.size};
        const Bounds b = mesh.local_bounds();
        const MeshData d = mesh.generate();
        ASSERT_FALSE(d.positions.empty()) << c.label;
        Vec3 lo = d.positions.front(), hi = lo;
        for (const Vec3& p : d.positions) {
            EXPECT_TRUE(Bounds({b.center, b.size + Vec3(1e-5f)}).contains(p)) << c.label;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(lo[i], b.min()[i], 1e-5f) << c.label << " axis " << i;
            EXPECT_NEAR(hi[i], b.max()[i], 1e-5f) << c.label << " axis " << i;
        }
    }
}

TEST(MeshTest, GeneratedDataIsConsistentAndFacesOutwards) {
    for (const auto& c : kPrimitives) {
        const MeshData d = Mesh{c.kind, c.size}.generate();
        const std::size_t n = d.positions.size();
        ASSERT_EQ(d.normals.size(), n) << c.label;
        ASSERT_EQ(d.uvs.size(), n) << c.label;
        ASSERT_EQ(d.indices.size() % 3, 0u) << c.label;
        ASSERT_FALSE(d.indices.empty()) << c.label;
        for (std::uint32_t i : d.indices)
            ASSERT_LT(i, n) << c.label;
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(glm::length(d.normals[i]), 1.0f, 1e-5f) << c.label << " vertex " << i;
            EXPECT_TRUE(d.uvs[i].x >= 0 && d.uvs[i].x <= 1 && d.uvs[i].y >= 0 && d.uvs[i].y <= 1) << c.label;
        }
        // The winding agrees with the normals on every triangle that has an area...
        double volume = 0.0;
        for (std::size_t t = 0; t < d.indices.size(); t += 3) {
            const std::uint32_t ia = d.indices[t], ib = d.indices[t + 1], ic = d.indices[t + 2];
            const Vec3 a = d.positions[ia], b = d.positions[ib], cc = d.positions[ic];
            const Vec3 face = glm::cross(b - a, cc - a);
            if (glm::length(face) > 1e-6f) {
                EXPECT_GT(glm::dot(face, d.normals[ia] + d.normals[ib] + d.normals[ic]), 0.0f)
                    << c.label << " triangle " << t / 3;
            }
            volume += glm::dot(a, glm::cross(b, cc)) / 6.0;
        }
        // ...and a closed shape wound outwards encloses a positive volume close to the exact one (the
        // facets cut a little off the curves, never add to them).
        if (c.volume) {
            EXPECT_LE(volume, *c.volume * 1.0001) << c.label;
            EXPECT_GE(volume, *c.volume * 0.95) << c.label;
        }
    }
}

} // namespace
} // namespace engine
