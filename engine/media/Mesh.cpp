#include "engine/media/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Multiples of four, so the rings reach the extremes of the bounds exactly.
constexpr int kSegments = 24;     // around the y axis
constexpr int kLatitudes = 12;    // pole to pole on spheres and capsules
constexpr int kTubeSegments = 16; // around a torus tube

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

// The normal of an ellipsoid with these radii at the point whose unit-sphere normal is `unit`; a flat
// radius would divide by zero, so the radii multiply the other components instead.
Vec3 ellipsoid_normal(Vec3 unit, Vec3 radii) {
    const Vec3 n(unit.x * radii.y * radii.z, unit.y * radii.x * radii.z, unit.z * radii.x * radii.y);
    const float length = glm::length(n);
    return length > 1e-12f ? n / length : unit;
}

// Rows of rings around the y axis, the seam doubled so the uvs wrap. Rows run from the top down, so
// every quad faces out. Pole rows collapse to a point, and their degenerate halves are left out.
template <class Ring> void add_rings(MeshData& m, int rows, bool poles, Ring ring) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s <= kSegments; ++s) {
            const Vertex v = ring(r, 2.0f * math::pi * static_cast<float>(s) / kSegments);
            m.positions.push_back(v.position);
            m.normals.push_back(v.normal);
            m.uvs.emplace_back(static_cast<float>(s) / kSegments,
                               1.0f - static_cast<float>(r) / static_cast<float>(rows - 1));
        }
    constexpr std::uint32_t stride = kSegments + 1;
    for (int r = 0; r + 1 < rows; ++r)
        for (std::uint32_t s = 0; s < kSegments; ++s) {
            const std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + s, b = a + 1,
                                c = a + stride, d = c + 1;
            if (!(poles && r == 0)) m.indices.insert(m.indices.end(), {a, b, d});
            if (!(poles && r + 2 == rows)) m.indices.insert(m.indices.end(), {a, d, c});
        }
}

// A flat disc at height y facing up or down.
void add_cap(MeshData& m, Vec3 radii, float y, bool up) {
    const auto center = static_cast<std::uint32_t>(m.positions.size());
    const Vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
    m.positions.emplace_back(0.0f, y, 0.0f);
    m.normals.push_back(normal);
    m.uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2.0f * math::pi * static_cast<float>(s) / kSegments;
        m.positions.emplace_back(radii.x * std::cos(a), y, radii.z * std::sin(a));
        m.normals.push_back(normal);
        m.uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (std::uint32_t s = 0; s < kSegments; ++s) {
        const std::uint32_t a = center + 1 + s, b = a + 1;
        if (up)
            m.indices.insert(m.indices.end(), {center, b, a});
        else
            m.indices.insert(m.indices.end(), {center, a, b});
    }
}

// One side of a box: a quad on the plane through normal * half, spanned by u and normal x u.
void add_face(MeshData& m, Vec3 normal, Vec3 u, Vec3 half) {
    const Vec3 v = glm::cross(normal, u);
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        m.positions.push_back((normal + c[0] * u + c[1] * v) * half);
        m.normals.push_back(normal);
        m.uvs.emplace_back((c[0] + 1.0f) * 0.5f, (c[1] + 1.0f) * 0.5f);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Latitude `t` (radians, +pi/2 at the top) of an ellipsoid with these radii, raised by `lift`.
Vertex latitude_point(float t, float a, Vec3 radii, float lift) {
    const Vec3 unit(std::cos(t) * std::cos(a), std::sin(t), std::cos(t) * std::sin(a));
    return {unit * radii + Vec3(0.0f, lift, 0.0f), ellipsoid_normal(unit, radii)};
}

} // namespace

Bounds Mesh::local_bounds() const {
    Vec3 s = glm::abs(size);
    if (kind == PrimitiveKind::Plane) s.y = 0.0f;
    return {Vec3(0.0f), s};
}

MeshData Mesh::generate() const {
    MeshData m;
    const Vec3 half = local_bounds().extents();
    const float quarter_turn = math::pi * 0.5f;
    switch (kind) {
    case PrimitiveKind::Box: {
        const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        add_face(m, x, -z, half);
        add_face(m, -x, z, half);
        add_face(m, y, x, half);
        add_face(m, -y, x, half);
        add_face(m, z, x, half);
        add_face(m, -z, -x, half);
        break;
    }
    case PrimitiveKind::Plane:
        add_face(m, Vec3(0, 1, 0), Vec3(1, 0, 0), half);
        break;
    case PrimitiveKind::Sphere:
        add_rings(m, kLatitudes + 1, true, [&](int r, float a) {
            return latitude_point(quarter_turn - math::pi * static_cast<float>(r) / kLatitudes, a, half,
                                  0.0f);
        });
        break;
    case PrimitiveKind::Capsule: {
        // Round caps as tall as the narrower diameter allows; what height is left is the straight part.
        const float cap = std::min({half.x, half.z, half.y});
        const Vec3 radii(half.x, cap, half.z);
        const float lift = half.y - cap;
        constexpr int per_cap = kLatitudes / 2;
        add_rings(m, 2 * (per_cap + 1), true, [&](int r, float a) {
            if (r <= per_cap)
                return latitude_point(quarter_turn * (1.0f - static_cast<float>(r) / per_cap), a, radii,
                                      lift);
            return latitude_point(-quarter_turn * static_cast<float>(r - per_cap - 1) / per_cap, a, radii,
                                  -lift);
        });
        break;
    }
    case PrimitiveKind::Cylinder:
        add_rings(m, 2, false, [&](int r, float a) {
            const Vec3 unit(std::cos(a), 0.0f, std::sin(a));
            return Vertex{unit * half + Vec3(0.0f, r == 0 ? half.y : -half.y, 0.0f),
                          ellipsoid_normal(unit, Vec3(half.x, 1.0f, half.z))};
        });
        add_cap(m, half, half.y, true);
        add_cap(m, half, -half.y, false);
        break;
    case PrimitiveKind::Torus: {
        // The tube is as thick as asked unless the ring is too narrow for it: then it narrows across
        // until the hole closes, rather than folding through the middle.
        const float tube = std::min({half.y, half.x * 0.5f, half.z * 0.5f});
        const Vec3 tube_radii(tube, half.y, tube);
        const float ring_x = half.x - tube, ring_z = half.z - tube;
        add_rings(m, kTubeSegments + 1, false, [&](int r, float a) {
            // Rows start on top of the tube and go round outwards first, so quads face out as on a sphere.
            const float v = quarter_turn - 2.0f * math::pi * static_cast<float>(r) / kTubeSegments;
            const Vec3 unit(std::cos(v) * std::cos(a), std::sin(v), std::cos(v) * std::sin(a));
            const Vec3 ring(ring_x * std::cos(a), 0.0f, ring_z * std::sin(a));
            return Vertex{ring + unit * tube_radii, ellipsoid_normal(unit, tube_radii)};
        });
        break;
    }
    }
    return m;
}

} // namespace engine
