#pragma once

#include "engine/math/Math.h"
#include "engine/media/Bounds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The shapes the game is built from. Scene files write the integer value of the first six, or any of
// them by name with its parameters (MeshShape).
enum class PrimitiveKind {
    Box = 0,
    Sphere = 1,
    Cylinder = 2,
    Capsule = 3,
    Plane = 4,
    Torus = 5,
    RoundedBox = 6,
    Cone = 7,
    Lathe = 8,
    Extrusion = 9,
};
// Only the first six have numbers in scene files; the others are named.
constexpr int enum_count(PrimitiveKind) {
    return 6;
}

// Triangles for the renderer, each wound so that cross(b - a, c - a) points out of the shape; one
// normal and uv per position.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
};

// A kind and the parameters that shape it. A parameter left at 0 takes the kind's default, so a
// shape named with its defaults spelt out is the same shape as one named bare.
//   segments  around the y axis (sphere, capsule, cylinder, cone, torus, lathe): 24
//   rings     pole to pole (sphere, capsule: 12), around the tube (torus: 16), per rounded corner
//             (rounded box: 4)
//   radius    rounded box: the corners' radius as a share of the shortest half side, up to 1: 0.25
//   top       cone: the top's diameter as a share of the bottom's, 0 for a point
//   flat      one normal per face, for faceted props; otherwise smooth across the curves
//   profile   lathe: (radius, height) points from the bottom up, revolved around y;
//             extrusion: the outline (x, y), swept along z. Either is stretched to fill the size.
struct MeshShape {
    PrimitiveKind kind = PrimitiveKind::Box;
    int segments = 0;
    int rings = 0;
    float radius = 0.0f;
    float top = 0.0f;
    bool flat = false;
    std::vector<Vec2> profile;

    MeshShape() = default;
    // A kind with its defaults: what the integer of a scene file names.
    MeshShape(PrimitiveKind k) : kind(k) {} // NOLINT(google-explicit-constructor)
    bool operator==(const MeshShape&) const = default;

    // Every 0 replaced by the kind's default.
    MeshShape resolved() const;
    // Why the shape cannot be made ("a lathe needs a profile of two points or more"), or empty.
    std::string fault() const;
};

// "rounded_box" for PrimitiveKind::RoundedBox, and back; false for a name no kind has.
const char* shape_name(PrimitiveKind kind);
bool shape_from_name(const std::string& name, PrimitiveKind& out);

// A shape centred on the object's origin, filling its size along each axis:
//   Box, RoundedBox  width, height, depth
//   Sphere    the diameter on each axis (an ellipsoid when they differ)
//   Cylinder  diameter across x and z, height along y
//   Cone      as the cylinder, narrowing upwards to `top`
//   Capsule   diameter across x and z, total height along y (caps included)
//   Plane     width along x and depth along z, facing +y; the height is ignored
//   Torus     outer diameter across x and z, tube thickness along y (narrower across when the ring
//             is too small to hold it)
//   Lathe     the widest diameter across x and z, the profile's height along y
//   Extrusion the outline's width along x and height along y, depth along z
// Negative sizes are read as their magnitude.
struct Mesh {
    MeshShape shape;
    Vec3 size{1.0f};

    Bounds local_bounds() const;
    MeshData generate() const;
    // Two meshes with equal keys have equal triangles: what caches of generated meshes look up by.
    std::vector<std::uint32_t> cache_key() const;
};

} // namespace engine
