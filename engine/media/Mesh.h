#pragma once

#include "engine/math/Math.h"
#include "engine/media/Bounds.h"

#include <cstdint>
#include <vector>

namespace engine {

// The shapes the game is built from. Scene files write the integer value.
enum class PrimitiveKind { Box = 0, Sphere = 1, Cylinder = 2, Capsule = 3, Plane = 4, Torus = 5 };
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

// A primitive centred on the object's origin, sized along each axis:
//   Box       width, height, depth
//   Sphere    the diameter on each axis (an ellipsoid when they differ)
//   Cylinder  diameter across x and z, height along y
//   Capsule   diameter across x and z, total height along y (caps included)
//   Plane     width along x and depth along z, facing +y; the height is ignored
//   Torus     outer diameter across x and z, tube thickness along y (narrower across when the ring
//             is too small to hold it)
// Negative sizes are read as their magnitude.
struct Mesh {
    PrimitiveKind kind = PrimitiveKind::Box;
    Vec3 size{1.0f};

    Bounds local_bounds() const;
    MeshData generate() const;
};

} // namespace engine
