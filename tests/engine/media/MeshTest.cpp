/*
 * Checks Bounds and the triangle meshes generated from a MeshShape and a size. Two tables drive
 * most of it: one gives each shape's expected box and, where known, its exact volume; the other
 * gives its vertex and index counts. The tests call local_bounds() and generate() on the same Mesh
 * and hold the results against each other and the tables. The last tests cover cache_key(), which
 * must tell different meshes apart, and fault(), which explains why a shape yields no triangles.
 */
#include "engine/media/Mesh.h"
#include "engine/media/Bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979;

TEST(MediaBoundsTest, FacesCountAsInsideAndEncapsulateGrowsJustEnough) {
    // The box is given by centre and size: half of (2, 4, 6) taken from (1, 2, 3) puts the minimum
    // at the origin.
    Bounds b{Vec3(1, 2, 3), Vec3(2, 4, 6)};
    EXPECT_EQ(b.min(), Vec3(0, 0, 0));
    EXPECT_EQ(b.max(), Vec3(2, 4, 6));
    EXPECT_EQ(b.extents(), Vec3(1, 2, 3));
    // This point lies on the x minimum and the y maximum, so both kinds of face are tried at once.
    EXPECT_TRUE(b.contains(Vec3(0, 4, 3)));
    EXPECT_FALSE(b.contains(Vec3(1, 2, 6.01f)));
    EXPECT_FALSE(b.contains(Vec3(-0.01f, 2, 3)));

    b.encapsulate(Vec3(1, 2, 3)); // already inside: unchanged
    EXPECT_EQ(b.min(), Vec3(0, 0, 0));
    EXPECT_EQ(b.max(), Vec3(2, 4, 6));
    // Only the sides that the point lies beyond move: x minimum to -2 and y maximum to 5. Its z of
    // 1 is already within 0 to 6, so z keeps its range.
    b.encapsulate(Vec3(-2, 5, 1));
    EXPECT_EQ(b.min(), Vec3(-2, 0, 0));
    EXPECT_EQ(b.max(), Vec3(2, 5, 6));
}

struct PrimitiveCase {
    const char* label;
    // A bare PrimitiveKind converts to a shape with default parameters, which keeps the simple
    // rows short.
    MeshShape shape;
    Vec3 size;
    Vec3 bounds;                  // expected local bounds size, centred on the origin
    std::optional<double> volume; // of the exact shape, for the closed ones
};

// Builds a shape with a few parameters changed, inside a table's initialiser. The setter is a
// plain function pointer, so the lambdas passed in cannot capture; they may still read kEll, which
// is a namespace constant.
MeshShape with(PrimitiveKind kind, void (*set)(MeshShape&)) {
    MeshShape s(kind);
    set(s);
    return s;
}

// An L: concave, so filling its ends needs more than a fan.
const std::vector<Vec2> kEll = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// Volumes follow from the sizes. The capsule of (1, 3, 1) has radius 0.5, so its straight part is
// 3 - 1 = 2 high and its two ends make one ball. The torus of (2, 0.5, 2) has a tube radius of
// 0.25 and a ring radius of 1 - 0.25 = 0.75. This table and kCounts copy kEll while they are
// initialised, so kEll has to stay defined above them.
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
    // An inner box of 0.75 x 1.75 x 2.75 grown by a ball of 0.125: faces, edges and corners.
    {"rounded box",
     PrimitiveKind::RoundedBox,
     {1, 2, 3},
     {1, 2, 3},
     0.75 * 1.75 * 2.75 + 2 * 0.125 * (0.75 * 1.75 + 1.75 * 2.75 + 2.75 * 0.75) +
         kPi * 0.125 * 0.125 * (0.75 + 1.75 + 2.75) + 4.0 / 3 * kPi * 0.125 * 0.125 * 0.125},
    {"cone", PrimitiveKind::Cone, {2, 1, 2}, {2, 1, 2}, kPi / 3},
    {"cone cut at half its width",
     with(PrimitiveKind::Cone, [](MeshShape& s) { s.top = 0.5f; }),
     {2, 1, 2},
     {2, 1, 2},
     kPi / 3 * (1 + 0.5 + 0.25)},
    {"faceted sphere",
     with(PrimitiveKind::Sphere, [](MeshShape& s) { s.flat = true, s.segments = 8, s.rings = 6; }),
     {2, 2, 2},
     {2, 2, 2},
     4.0 / 3 * kPi},
    {"lathe of a square: a cylinder",
     with(PrimitiveKind::Lathe,
          [](MeshShape& s) {
              // A profile is a list of (radius, height) points turned about the axis and fitted to
              // the size. This square spans radius 0 to 1, so a size of 2 gives a cylinder of
              // radius 1 and height 2, volume 2 pi.
              s.profile = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
          }),
     {2, 2, 2},
     {2, 2, 2},
     2 * kPi},
    {"lathe of a vase, both ends open and capped",
     with(PrimitiveKind::Lathe,
          [](MeshShape& s) {
              // The widest radius, 1, becomes half the width of 1, and the height 0 to 1 stretches
              // to 2. Neither end touches the axis, so both need a cap.
              s.profile = {{0.5f, 0}, {1, 0.3f}, {0.6f, 0.8f}, {0.8f, 1}};
          }),
     {1, 2, 1},
     {1, 2, 1},
     std::nullopt},
    {"extrusion of an L",
     with(PrimitiveKind::Extrusion, [](MeshShape& s) { s.profile = kEll; }),
     {2, 2, 1},
     {2, 2, 1},
     3.0},
    {"extrusion of a clockwise triangle",
     with(PrimitiveKind::Extrusion,
          [](MeshShape& s) {
              // These corners run clockwise. Used in that order as they stand, they would turn the
              // faces inwards and make the volume below negative.
              s.profile = {{0, 0}, {0, 1}, {1, 0}};
          }),
     {1, 1, 1},
     {1, 1, 1},
     0.5},
};

TEST(MeshTest, LocalBoundsAreCentredAndSizedPerKind) {
    for (const auto& c : kPrimitives) {
        const Bounds b = Mesh{c.shape, c.size}.local_bounds();
        // Exact comparison: the sizes are expected to come straight from the input, with the sign
        // dropped and the plane's height set to 0.
        EXPECT_EQ(b.center, Vec3(0.0f)) << c.label;
        EXPECT_EQ(b.size, c.bounds) << c.label;
    }
}

// The generated triangles fill the bounds exactly: nothing sticks out, and every face of the box is
// reached.
TEST(MeshTest, GeneratedVerticesSpanTheBounds) {
    for (const auto& c : kPrimitives) {
        const Mesh mesh{c.shape, c.size};
        const Bounds b = mesh.local_bounds();
        const MeshData d = mesh.generate();
        ASSERT_FALSE(d.positions.empty()) << c.label;
        // Starts from a real vertex, not from zero, which would hide a mesh that fails to reach or
        // cross the origin.
        Vec3 lo = d.positions.front(), hi = lo;
        for (const Vec3& p : d.positions) {
            // The size grows by 1e-5, half of it on each side, so rounding does not push a vertex
            // out. Flat shapes need it most, as their box has no thickness.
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
        const MeshData d = Mesh{c.shape, c.size}.generate();
        const std::size_t n = d.positions.size();
        // These are assertions, not expectations, because the loops below index normals and uvs by
        // vertex number.
        ASSERT_EQ(d.normals.size(), n) << c.label;
        ASSERT_EQ(d.uvs.size(), n) << c.label;
        ASSERT_EQ(d.indices.size() % 3, 0u) << c.label;
        ASSERT_FALSE(d.indices.empty()) << c.label;
        // Checked before the triangles are walked, where an index past the end would read outside
        // the arrays.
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
            // Triangles that collapse to a line or a point, as they can at a pole, have no
            // direction to compare and are left out.
            if (glm::length(face) > 1e-6f) {
                // The three normals are summed because on a curved surface none of them needs to
                // match the flat face; only their general side counts.
                EXPECT_GT(glm::dot(face, d.normals[ia] + d.normals[ib] + d.normals[ic]), 0.0f)
                    << c.label << " triangle " << t / 3;
            }
            // Signed volume of the tetrahedron from the origin to this triangle. Over a closed
            // surface the parts outside the shape cancel, leaving the enclosed volume; it is
            // negative if the winding is inside out.
            volume += glm::dot(a, glm::cross(b, cc)) / 6.0;
        }
        // ...and a closed shape wound outwards encloses a positive volume close to the exact one (the
        // facets cut a little off the curves, never add to them; eight segments cut more).
        if (c.volume) {
            // The small excess allows for rounding in the float positions. A flipped triangle or a
            // missing cap would show as a volume that is too low or too high.
            EXPECT_LE(volume, *c.volume * 1.0001) << c.label;
            EXPECT_GE(volume, *c.volume * (c.shape.segments == 8 ? 0.7 : 0.95)) << c.label;
        }
    }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// What each shape is made of, counted from how it is built: rows x columns of a grid with the seam
// doubled, less the triangles that collapse at poles and apexes, plus caps of a centre and a ring.
struct CountCase {
    const char* label;
    MeshShape shape;
    std::size_t vertices;
    std::size_t indices;
};

// For the sphere, 12 rings and 24 segments give 13 x 25 = 325 vertices and 576 - 48 = 528
// triangles, so 1584 indices. For the cylinder, the side has 2 x 25 vertices and each cap 26, 102
// in all, with 48 + 48 = 96 triangles. The extra column repeats the first position so that the
// texture can end at 1 where it began at 0.
const CountCase kCounts[] = {
    {"box: six quads", PrimitiveKind::Box, 24, 36},
    {"plane: one quad", PrimitiveKind::Plane, 4, 6},
    // 13 rows of 25; 12 x 24 quads, the 48 at the poles only half.
    {"sphere", PrimitiveKind::Sphere, 13 * 25, (12 * 24 * 2 - 48) * 3},
    {"sphere, 8 by 4", with(PrimitiveKind::Sphere, [](MeshShape& s) { s.segments = 8, s.rings = 4; }), 5 * 9,
     (4 * 8 * 2 - 16) * 3},
    {"faceted sphere, 8 by 4: three corners a triangle",
     with(PrimitiveKind::Sphere, [](MeshShape& s) { s.segments = 8, s.rings = 4, s.flat = true; }),
     (4 * 8 * 2 - 16) * 3, (4 * 8 * 2 - 16) * 3},
    // Two caps of 6 rows; the rows either side of the straight part are apart.
    {"capsule", PrimitiveKind::Capsule, 14 * 25, (13 * 24 * 2 - 48) * 3},
    {"cylinder: side and two caps", PrimitiveKind::Cylinder, 2 * 25 + 2 * 26, (48 + 2 * 24) * 3},
    {"cylinder of 6", with(PrimitiveKind::Cylinder, [](MeshShape& s) { s.segments = 6; }), 2 * 7 + 2 * 8,
     (12 + 2 * 6) * 3},
    {"cone: the apex row halves the side, no top cap", PrimitiveKind::Cone, 2 * 25 + 26, (24 + 24) * 3},
    {"cut cone: both caps", with(PrimitiveKind::Cone, [](MeshShape& s) { s.top = 0.5f; }), 2 * 25 + 2 * 26,
     (48 + 2 * 24) * 3},
    {"torus", PrimitiveKind::Torus, 17 * 25, 16 * 24 * 2 * 3},
    // 10 rows of 21 columns; the corners' 16 quads at each pole are half; two quads on top and below.
    {"rounded box", PrimitiveKind::RoundedBox, 10 * 21, (9 * 20 * 2 - 32 + 4) * 3},
    {"rounded box, one step a corner", with(PrimitiveKind::RoundedBox, [](MeshShape& s) { s.rings = 1; }),
     4 * 9, (3 * 8 * 2 - 8 + 4) * 3},
    // 4 rows of 25, both ends on the axis: no caps, the end rows half.
    {"lathe of a square",
     with(PrimitiveKind::Lathe,
          [](MeshShape& s) {
              // Four points give 4 rows and 3 bands of 48 triangles. The first and last bands each
              // have one row on the axis and lose 24, leaving 96 triangles.
              s.profile = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
          }),
     4 * 25, (3 * 24 * 2 - 48) * 3},
    {"lathe with open ends",
     with(PrimitiveKind::Lathe,
          [](MeshShape& s) {
              // Neither end lies on the axis, so both bands stay whole at 96 triangles, and two
              // caps of 24 bring the total to 144.
              s.profile = {{0.5f, 0}, {1, 0.3f}, {0.6f, 0.8f}};
          }),
     3 * 25 + 2 * 26, (2 * 24 * 2 + 2 * 24) * 3},
    // Two ends of 6 corners in 4 triangles, six sides of 4 corners in 2.
    {"extrusion of an L", with(PrimitiveKind::Extrusion, [](MeshShape& s) { s.profile = kEll; }),
     2 * 6 + 6 * 4, (2 * 4 + 6 * 2) * 3},
};

TEST(MeshTest, EachShapeHasTheVerticesAndTrianglesItIsBuiltFromAndUnitNormals) {
    for (const CountCase& c : kCounts) {
        // The size differs on each axis, so normals on a curved shape that were only scaled along
        // with the points would not keep a length of 1.
        const MeshData d = Mesh{c.shape, Vec3(1.0f, 2.0f, 1.5f)}.generate();
        EXPECT_EQ(d.positions.size(), c.vertices) << c.label;
        EXPECT_EQ(d.indices.size(), c.indices) << c.label;
        ASSERT_EQ(d.normals.size(), d.positions.size()) << c.label;
        for (const Vec3& n : d.normals)
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f) << c.label;
    }
}

TEST(MeshTest, DefaultsSpeltOutAreTheSameMeshAndEveryParameterTellsMeshesApart) {
    // Segments and rings are left unset here; the key must use the values they stand for, 24 and
    // 12, or one mesh would have two keys.
    const Mesh bare{PrimitiveKind::Sphere, Vec3(1.0f)};
    EXPECT_EQ(
        bare.cache_key(),
        (Mesh{with(PrimitiveKind::Sphere, [](MeshShape& s) { s.segments = 24, s.rings = 12; }), Vec3(1.0f)}
             .cache_key()));
    EXPECT_EQ(bare.cache_key(), (Mesh{PrimitiveKind::Sphere, Vec3(-1.0f, 1.0f, 1.0f)}.cache_key()))
        << "a negative size is its magnitude";
    // Each entry differs from bare in one respect: kind, size, segments, rings or flat. A key that
    // left one out would make that pair equal.
    const Mesh others[] = {
        {PrimitiveKind::Box, Vec3(1.0f)},
        {PrimitiveKind::Sphere, Vec3(1.0f, 2.0f, 1.0f)},
        {with(PrimitiveKind::Sphere, [](MeshShape& s) { s.segments = 8; }), Vec3(1.0f)},
        {with(PrimitiveKind::Sphere, [](MeshShape& s) { s.rings = 6; }), Vec3(1.0f)},
        {with(PrimitiveKind::Sphere, [](MeshShape& s) { s.flat = true; }), Vec3(1.0f)},
    };
    for (const Mesh& other : others)
        EXPECT_NE(bare.cache_key(), other.cache_key()) << shape_name(other.shape.kind);
    const Mesh cup{with(PrimitiveKind::Lathe,
                        [](MeshShape& s) {
                            s.profile = {{0, 0}, {1, 0}, {1, 1}};
                        }),
                   Vec3(1.0f)};
    const Mesh bowl{with(PrimitiveKind::Lathe,
                         [](MeshShape& s) {
                             // Differs from the cup only in the height of the middle point, so the
                             // key has to depend on the profile's values and not just on how many
                             // points it has.
                             s.profile = {{0, 0}, {1, 0.5f}, {1, 1}};
                         }),
                    Vec3(1.0f)};
    EXPECT_NE(cup.cache_key(), bowl.cache_key());
}

TEST(MeshTest, ShapesThatCannotBeMadeSayWhy) {
    // The reason is matched by a fragment, so each row needs only the words that tell its fault
    // from the others.
    const struct {
        MeshShape shape;
        const char* fault;
    } cases[] = {
        {with(PrimitiveKind::Sphere, [](MeshShape& s) { s.segments = 2; }), "3 to 256 segments"},
        {with(PrimitiveKind::Capsule, [](MeshShape& s) { s.rings = 5; }), "even"},
        {with(PrimitiveKind::RoundedBox, [](MeshShape& s) { s.radius = 1.5f; }), "0 to 1"},
        {with(PrimitiveKind::Cone, [](MeshShape& s) { s.top = -0.5f; }), "0 to 1"},
        {PrimitiveKind::Lathe, "profile of 2 points or more"},
        {with(PrimitiveKind::Lathe,
              [](MeshShape& s) {
                  // Both radii are 0, so turning the profile gives a line with no surface.
                  s.profile = {{0, 0}, {0, 1}};
              }),
         "on its axis"},
        {with(PrimitiveKind::Lathe,
              [](MeshShape& s) {
                  // The first number is a radius, and -1 is refused even though the other point is
                  // valid.
                  s.profile = {{-1, 0}, {1, 1}};
              }),
         "not negative"},
        {with(PrimitiveKind::Extrusion,
              [](MeshShape& s) {
                  // Three points are enough in number, but these lie on one line and enclose
                  // nothing.
                  s.profile = {{0, 0}, {1, 1}, {2, 2}};
              }),
         "no area"},
        {with(PrimitiveKind::Box,
              [](MeshShape& s) {
                  // A parameter that the kind does not use is refused, not ignored.
                  s.profile = {{0, 0}, {1, 1}};
              }),
         "only a lathe"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.shape.fault().find(c.fault), std::string::npos) << c.fault << ": " << c.shape.fault();
        // generate() answers a faulty shape with no triangles instead of throwing, so a caller
        // that wants the reason has to ask fault(). The extra parentheses keep the macro from
        // splitting its argument at the comma inside the braces.
        EXPECT_TRUE((Mesh{c.shape, Vec3(1.0f)}.generate().indices.empty())) << c.fault;
    }
}

} // namespace
} // namespace engine
