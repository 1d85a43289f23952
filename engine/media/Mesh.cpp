#include "engine/media/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Multiples of four, so the rings reach the extremes of the bounds exactly.
constexpr int kSegments = 24;     // around the y axis
constexpr int kLatitudes = 12;    // pole to pole on spheres and capsules
constexpr int kTubeSegments = 16; // around a torus tube
constexpr int kCornerSteps = 4;   // across each rounded corner of a box
constexpr float kCornerRadius = 0.25f;

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

// The normal of an ellipsoid with these radii at the point whose unit-sphere normal is `unit`; a flat
// radius would divide by zero, so the radii multiply the other components instead. The same holds for
// any unit-sized surface stretched by `radii`.
Vec3 ellipsoid_normal(Vec3 unit, Vec3 radii) {
    const Vec3 n(unit.x * radii.y * radii.z, unit.y * radii.x * radii.z, unit.z * radii.x * radii.y);
    const float length = glm::length(n);
    return length > 1e-12f ? n / length : unit;
}

void add_triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // A triangle with two corners on one point (a pole, an apex, a corner of no radius) has no area
    // to draw and no face to point with.
    // Rounding leaves such corners a hair apart, so it is the area against the longest side that tells.
    const auto& p = m.positions;
    const float longest =
        std::max({glm::length(p[b] - p[a]), glm::length(p[c] - p[b]), glm::length(p[a] - p[c])});
    if (!(glm::length(glm::cross(p[b] - p[a], p[c] - p[a])) > 1e-5f * longest * longest)) return;
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A grid of `rows` x `columns` vertices, rows from the top down and columns going round from +x
// towards +z, so every quad faces out.
template <class Point> void add_grid(MeshData& m, int rows, int columns, Point point) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const Vertex v = point(r, c);
            m.positions.push_back(v.position);
            m.normals.push_back(v.normal);
            m.uvs.emplace_back(static_cast<float>(c) / static_cast<float>(columns - 1),
                               1.0f - static_cast<float>(r) / static_cast<float>(rows - 1));
        }
    const auto stride = static_cast<std::uint32_t>(columns);
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            const std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride +
                                    static_cast<std::uint32_t>(c),
                                b = a + 1, cc = a + stride, d = cc + 1;
            add_triangle(m, a, b, d);
            add_triangle(m, a, d, cc);
        }
}

// Rows of rings around the y axis, the seam doubled so the uvs wrap.
template <class Ring> void add_rings(MeshData& m, int rows, int segments, Ring ring) {
    add_grid(m, rows, segments + 1, [&](int r, int s) {
        return ring(r, 2.0f * math::pi * static_cast<float>(s) / static_cast<float>(segments));
    });
}

// A flat disc at height y facing up or down.
void add_cap(MeshData& m, Vec3 radii, float y, bool up, int segments) {
    const auto center = static_cast<std::uint32_t>(m.positions.size());
    const Vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
    m.positions.emplace_back(0.0f, y, 0.0f);
    m.normals.push_back(normal);
    m.uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * math::pi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.emplace_back(radii.x * std::cos(a), y, radii.z * std::sin(a));
        m.normals.push_back(normal);
        m.uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t a = center + 1 + static_cast<std::uint32_t>(s), b = a + 1;
        if (up)
            add_triangle(m, center, b, a);
        else
            add_triangle(m, center, a, b);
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

void add_box(MeshData& m, Vec3 half) {
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    add_face(m, x, -z, half);
    add_face(m, -x, z, half);
    add_face(m, y, x, half);
    add_face(m, -y, x, half);
    add_face(m, z, x, half);
    add_face(m, -z, -x, half);
}

// Latitude `t` (radians, +pi/2 at the top) of an ellipsoid with these radii, raised by `lift`.
Vertex latitude_point(float t, float a, Vec3 radii, float lift) {
    const Vec3 unit(std::cos(t) * std::cos(a), std::sin(t), std::cos(t) * std::sin(a));
    return {unit * radii + Vec3(0.0f, lift, 0.0f), ellipsoid_normal(unit, radii)};
}

// An inner box grown by a sphere: a sphere's grid split at each quarter turn and at the equator, each
// part carried out to its corner of the inner box. The doubled rows and columns at the splits span
// the flat sides; the poles, one point per corner, leave the top and bottom to two quads.
void add_rounded_box(MeshData& m, Vec3 half, float share, int steps) {
    const float r = share * std::min({half.x, half.y, half.z});
    const Vec3 inner = half - Vec3(r);
    const int per_corner = steps + 1;
    const int columns = 4 * per_corner + 1;
    const auto column = [&](int c, float& angle, float& sx, float& sz) {
        const int quarter = c == columns - 1 ? 0 : c / per_corner;
        const int k = c == columns - 1 ? 0 : c % per_corner;
        angle = math::pi * 0.5f *
                (static_cast<float>(quarter) + static_cast<float>(k) / static_cast<float>(steps));
        sx = quarter == 0 || quarter == 3 ? 1.0f : -1.0f;
        sz = quarter < 2 ? 1.0f : -1.0f;
    };
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    add_grid(m, 2 * per_corner, columns, [&](int row, int c) {
        const bool upper = row < per_corner;
        const int k = upper ? row : row - per_corner;
        const float t = math::pi * 0.5f *
                        (upper ? 1.0f - static_cast<float>(k) / static_cast<float>(steps)
                               : -static_cast<float>(k) / static_cast<float>(steps));
        float a = 0.0f, sx = 1.0f, sz = 1.0f;
        column(c, a, sx, sz);
        const Vec3 unit(std::cos(t) * std::cos(a), std::sin(t), std::cos(t) * std::sin(a));
        const Vec3 corner(sx * inner.x, (upper ? 1.0f : -1.0f) * inner.y, sz * inner.z);
        return Vertex{corner + unit * r, unit};
    });
    // The pole rows hold the four corners of the top and the bottom, once per column of a corner.
    const auto stride = static_cast<std::uint32_t>(columns);
    const std::uint32_t bottom = base + static_cast<std::uint32_t>(2 * per_corner - 1) * stride;
    std::uint32_t top[4], low[4];
    for (int q = 0; q < 4; ++q) {
        top[q] = base + static_cast<std::uint32_t>(q * per_corner);
        low[q] = bottom + static_cast<std::uint32_t>(q * per_corner);
    }
    add_triangle(m, top[0], top[2], top[1]);
    add_triangle(m, top[0], top[3], top[2]);
    add_triangle(m, low[0], low[1], low[2]);
    add_triangle(m, low[0], low[2], low[3]);
}

// A cylinder whose top is `top` times as wide as its bottom: a cone at 0.
void add_frustum(MeshData& m, Vec3 half, float top, int segments) {
    const float k = 1.0f - top;
    add_rings(m, 2, segments, [&](int r, float a) {
        const float c = std::cos(a), s = std::sin(a);
        const float scale = r == 0 ? top : 1.0f;
        // The cross of the surface's tangents round and down, worked out for an elliptic section.
        Vec3 n(2.0f * half.y * half.z * c, k * half.x * half.z, 2.0f * half.x * half.y * s);
        const float length = glm::length(n);
        n = length > 1e-12f ? n / length : Vec3(c, 0.0f, s);
        return Vertex{Vec3(half.x * scale * c, r == 0 ? half.y : -half.y, half.z * scale * s), n};
    });
    if (top > 0.0f) add_cap(m, half * top, half.y, true, segments);
    add_cap(m, half, -half.y, false, segments);
}

// The profile stretched to the unit square: x across [0, 1] of the widest radius, y across [0, 1]
// of the height.
std::vector<Vec2> unit_profile(const std::vector<Vec2>& profile, bool centred) {
    Vec2 lo(profile.front()), hi(lo);
    for (const Vec2& p : profile) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    if (!centred) lo.x = 0.0f, hi.x = std::max(std::abs(hi.x), std::abs(lo.x));
    const Vec2 span = hi - lo;
    std::vector<Vec2> out;
    for (const Vec2& p : profile) {
        const Vec2 q(centred ? p.x : std::abs(p.x), p.y);
        out.emplace_back(span.x > 0.0f ? (q.x - lo.x) / span.x : 0.0f,
                         span.y > 0.0f ? (q.y - lo.y) / span.y : 0.5f);
    }
    return out;
}

void add_lathe(MeshData& m, const std::vector<Vec2>& profile, Vec3 half, int segments) {
    if (profile.size() < 2) return;
    // Rows from the top down, as every revolved shape here runs.
    std::vector<Vec2> rows = unit_profile(profile, false);
    std::reverse(rows.begin(), rows.end());
    const std::size_t n = rows.size();
    const Vec3 scale(half.x, 2.0f * half.y, half.z);
    // Each row's normal in the profile's plane: the sides' outward normals either side of it averaged.
    std::vector<Vec2> side(n - 1, Vec2(0.0f));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec2 d = rows[i + 1] - rows[i];
        const float length = glm::length(d);
        if (length > 1e-9f) side[i] = Vec2(-d.y, d.x) / length;
    }
    std::vector<Vec2> normal(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 sum = (i > 0 ? side[i - 1] : Vec2(0.0f)) + (i + 1 < n ? side[i] : Vec2(0.0f));
        normal[i] = glm::length(sum) > 1e-9f ? glm::normalize(sum) : Vec2(1.0f, 0.0f);
    }
    add_rings(m, static_cast<int>(n), segments, [&](int r, float a) {
        const Vec2 p = rows[static_cast<std::size_t>(r)], q = normal[static_cast<std::size_t>(r)];
        const float c = std::cos(a), s = std::sin(a);
        return Vertex{Vec3(p.x * half.x * c, -half.y + p.y * 2.0f * half.y, p.x * half.z * s),
                      ellipsoid_normal(Vec3(q.x * c, q.y, q.x * s), scale)};
    });
    // Open ends are closed, so a lathed shape is solid from every side.
    if (rows.front().x > 0.0f)
        add_cap(m, half * rows.front().x, -half.y + rows.front().y * 2.0f * half.y, true, segments);
    if (rows.back().x > 0.0f)
        add_cap(m, half * rows.back().x, -half.y + rows.back().y * 2.0f * half.y, false, segments);
}

float cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool inside_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross2(b - a, p - a) >= 0.0f && cross2(c - b, p - b) >= 0.0f && cross2(a - c, p - c) >= 0.0f;
}

// Ear clipping of a counterclockwise outline: concave outlines (an L, a star) fill without spilling.
std::vector<std::uint32_t> triangulate(const std::vector<Vec2>& outline) {
    std::vector<std::uint32_t> left(outline.size()), out;
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<std::uint32_t>(i);
    while (left.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size() && !clipped; ++i) {
            const std::uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                                ic = left[(i + 1) % left.size()];
            const Vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            if (cross2(b - a, c - b) <= 0.0f) continue; // a reflex or straight corner is no ear
            bool empty = true;
            for (std::uint32_t j : left)
                if (j != ia && j != ib && j != ic && inside_triangle(outline[j], a, b, c)) empty = false;
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // A self-crossing outline has no ear left: the rest goes as a fan rather than looping.
        if (!clipped) break;
    }
    for (std::size_t i = 1; i + 1 < left.size(); ++i)
        out.insert(out.end(), {left[0], left[i], left[i + 1]});
    return out;
}

void add_extrusion(MeshData& m, const std::vector<Vec2>& profile, Vec3 half, bool flat) {
    if (profile.size() < 3) return;
    std::vector<Vec2> outline;
    for (const Vec2& p : unit_profile(profile, true))
        outline.emplace_back((p.x * 2.0f - 1.0f) * half.x, (p.y * 2.0f - 1.0f) * half.y);
    double area = 0.0;
    for (std::size_t i = 0; i < outline.size(); ++i)
        area += cross2(outline[i], outline[(i + 1) % outline.size()]);
    if (area < 0.0) std::reverse(outline.begin(), outline.end());
    const std::size_t n = outline.size();

    for (const bool front : {true, false}) {
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        const float z = front ? half.z : -half.z;
        for (const Vec2& p : outline) {
            m.positions.emplace_back(p.x, p.y, z);
            m.normals.emplace_back(0.0f, 0.0f, front ? 1.0f : -1.0f);
            m.uvs.emplace_back(half.x > 0.0f ? 0.5f + 0.5f * p.x / half.x : 0.5f,
                               half.y > 0.0f ? 0.5f + 0.5f * p.y / half.y : 0.5f);
        }
        const std::vector<std::uint32_t> caps = triangulate(outline);
        for (std::size_t t = 0; t < caps.size(); t += 3) {
            if (front)
                add_triangle(m, base + caps[t], base + caps[t + 1], base + caps[t + 2]);
            else
                add_triangle(m, base + caps[t], base + caps[t + 2], base + caps[t + 1]);
        }
    }

    // Sides: smooth across gentle bends of the outline, creased at its corners.
    std::vector<Vec2> edge(n);
    float perimeter = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 d = outline[(i + 1) % n] - outline[i];
        const float length = glm::length(d);
        edge[i] = length > 1e-9f ? Vec2(d.y, -d.x) / length : Vec2(0.0f);
        perimeter += length;
    }
    const float kSmoothBelow = std::cos(40.0f * math::deg2rad);
    const auto corner_normal = [&](std::size_t own, std::size_t other) {
        if (flat || glm::dot(edge[own], edge[other]) < kSmoothBelow) return edge[own];
        return glm::normalize(edge[own] + edge[other]);
    };
    float along = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const float next = along + glm::length(outline[j] - outline[i]);
        const Vec2 ni = corner_normal(i, (i + n - 1) % n), nj = corner_normal(i, j);
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        const float u0 = perimeter > 0.0f ? along / perimeter : 0.0f,
                    u1 = perimeter > 0.0f ? next / perimeter : 0.0f;
        const Vec2 p[2] = {outline[i], outline[j]};
        const Vec2 normals[2] = {ni, nj};
        const float u[2] = {u0, u1};
        for (int k = 0; k < 2; ++k)
            for (const float z : {half.z, -half.z}) {
                m.positions.emplace_back(p[k].x, p[k].y, z);
                m.normals.emplace_back(normals[k].x, normals[k].y, 0.0f);
                m.uvs.emplace_back(u[k], z > 0.0f ? 1.0f : 0.0f);
            }
        // base: i front, +1: i back, +2: j front, +3: j back.
        add_triangle(m, base, base + 1, base + 3);
        add_triangle(m, base, base + 3, base + 2);
        along = next;
    }
}

// Every triangle gets corners of its own carrying its face's normal.
MeshData flatten(const MeshData& smooth) {
    MeshData m;
    for (std::size_t t = 0; t + 2 < smooth.indices.size(); t += 3) {
        const std::uint32_t i[3] = {smooth.indices[t], smooth.indices[t + 1], smooth.indices[t + 2]};
        const Vec3 face = glm::cross(smooth.positions[i[1]] - smooth.positions[i[0]],
                                     smooth.positions[i[2]] - smooth.positions[i[0]]);
        const float length = glm::length(face);
        if (!(length > 0.0f)) continue;
        for (std::uint32_t k : i) {
            m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
            m.positions.push_back(smooth.positions[k]);
            m.normals.push_back(face / length);
            m.uvs.push_back(smooth.uvs[k]);
        }
    }
    return m;
}

struct KindInfo {
    PrimitiveKind kind;
    const char* name;
};

constexpr KindInfo kKinds[] = {
    {PrimitiveKind::Box, "box"},
    {PrimitiveKind::Sphere, "sphere"},
    {PrimitiveKind::Cylinder, "cylinder"},
    {PrimitiveKind::Capsule, "capsule"},
    {PrimitiveKind::Plane, "plane"},
    {PrimitiveKind::Torus, "torus"},
    {PrimitiveKind::RoundedBox, "rounded_box"},
    {PrimitiveKind::Cone, "cone"},
    {PrimitiveKind::Lathe, "lathe"},
    {PrimitiveKind::Extrusion, "extrusion"},
};

// A float's bit pattern (memcpy rather than std::bit_cast: the browser toolchain's library lacks it).
std::uint32_t float_bits(float f) {
    std::uint32_t out = 0;
    std::memcpy(&out, &f, sizeof out);
    return out;
}

std::uint32_t bits(float f) {
    // Negative sizes read as their magnitude, so -1 and 1 share a key; +0 and -0 too.
    return float_bits(f < 0.0f ? -f : f + 0.0f);
}

} // namespace

const char* shape_name(PrimitiveKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k.name;
    return "unknown";
}

bool shape_from_name(const std::string& name, PrimitiveKind& out) {
    for (const KindInfo& k : kKinds)
        if (name == k.name) return out = k.kind, true;
    return false;
}

MeshShape MeshShape::resolved() const {
    MeshShape s = *this;
    const auto otherwise = [](auto& value, auto fallback) {
        if (value == 0) value = fallback;
    };
    switch (kind) {
    case PrimitiveKind::Sphere:
    case PrimitiveKind::Capsule:
        otherwise(s.segments, kSegments);
        otherwise(s.rings, kLatitudes);
        break;
    case PrimitiveKind::Torus:
        otherwise(s.segments, kSegments);
        otherwise(s.rings, kTubeSegments);
        break;
    case PrimitiveKind::Cylinder:
    case PrimitiveKind::Cone:
    case PrimitiveKind::Lathe:
        otherwise(s.segments, kSegments);
        break;
    case PrimitiveKind::RoundedBox:
        otherwise(s.rings, kCornerSteps);
        otherwise(s.radius, kCornerRadius);
        break;
    case PrimitiveKind::Box:
    case PrimitiveKind::Plane:
    case PrimitiveKind::Extrusion:
        break;
    }
    // A cylinder is a cone that does not narrow.
    if (kind == PrimitiveKind::Cylinder) s.top = 1.0f;
    // Boxes and planes are flat whatever they are asked.
    if (kind == PrimitiveKind::Box || kind == PrimitiveKind::Plane) s.flat = false;
    return s;
}

std::string MeshShape::fault() const {
    const MeshShape s = resolved();
    const std::string bare = shape_name(kind);
    if (bare == "unknown") return "there is no mesh kind " + std::to_string(static_cast<int>(kind));
    // With its article, for the messages: "a sphere", "an extrusion".
    const std::string name = (bare.front() == 'e' ? "n " : " ") + bare;
    if (s.segments != 0 && (s.segments < 3 || s.segments > 256))
        return "a" + name + " has 3 to 256 segments, not " + std::to_string(s.segments);
    const int fewest = kind == PrimitiveKind::Torus ? 3 : kind == PrimitiveKind::RoundedBox ? 1 : 2;
    if (s.rings != 0 && (s.rings < fewest || s.rings > 256))
        return "a" + name + " has " + std::to_string(fewest) + " to 256 rings, not " +
               std::to_string(s.rings);
    if (kind == PrimitiveKind::Capsule && s.rings % 2 != 0)
        return "a capsule's rings are split between its two caps, so they are even, not " +
               std::to_string(s.rings);
    if (!(s.radius >= 0.0f && s.radius <= 1.0f))
        return "a rounded box's radius is a share of its shortest half side, 0 to 1";
    if (!(s.top >= 0.0f && s.top <= 1.0f)) return "a cone's top is a share of its bottom, 0 to 1";
    if (kind == PrimitiveKind::Lathe || kind == PrimitiveKind::Extrusion) {
        const std::size_t fewest_points = kind == PrimitiveKind::Lathe ? 2 : 3;
        if (profile.size() < fewest_points)
            return "a" + name + " needs a profile of " + std::to_string(fewest_points) + " points or more";
        Vec2 lo(profile.front()), hi(lo);
        for (const Vec2& p : profile) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return "a" + name + "'s profile holds a number that is not finite";
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (kind == PrimitiveKind::Lathe && lo.x < 0.0f)
            return "a lathe's profile gives radii, which are not negative";
        if (kind == PrimitiveKind::Lathe && hi.x <= 0.0f) return "a lathe's profile lies on its axis";
        double area = 0.0;
        for (std::size_t i = 0; i < profile.size(); ++i)
            area += static_cast<double>(profile[i].x) * profile[(i + 1) % profile.size()].y -
                    static_cast<double>(profile[i].y) * profile[(i + 1) % profile.size()].x;
        if (kind == PrimitiveKind::Extrusion && (hi.x <= lo.x || hi.y <= lo.y || std::abs(area) < 1e-9))
            return "an extrusion's outline encloses no area";
    } else if (!profile.empty()) {
        return "only a lathe or an extrusion has a profile";
    }
    return "";
}

Bounds Mesh::local_bounds() const {
    Vec3 s = glm::abs(size);
    if (shape.kind == PrimitiveKind::Plane) s.y = 0.0f;
    return {Vec3(0.0f), s};
}

MeshData Mesh::generate() const {
    MeshData m;
    const MeshShape s = shape.resolved();
    if (!s.fault().empty()) return m;
    const Vec3 half = local_bounds().extents();
    const float quarter_turn = math::pi * 0.5f;
    switch (s.kind) {
    case PrimitiveKind::Box:
        add_box(m, half);
        break;
    case PrimitiveKind::Plane:
        add_face(m, Vec3(0, 1, 0), Vec3(1, 0, 0), half);
        break;
    case PrimitiveKind::RoundedBox:
        add_rounded_box(m, half, s.radius, s.rings);
        break;
    case PrimitiveKind::Sphere:
        add_rings(m, s.rings + 1, s.segments, [&](int r, float a) {
            return latitude_point(
                quarter_turn - math::pi * static_cast<float>(r) / static_cast<float>(s.rings), a, half, 0.0f);
        });
        break;
    case PrimitiveKind::Capsule: {
        // Round caps as tall as the narrower diameter allows; what height is left is the straight part.
        const float cap = std::min({half.x, half.z, half.y});
        const Vec3 radii(half.x, cap, half.z);
        const float lift = half.y - cap;
        const int per_cap = s.rings / 2;
        add_rings(m, 2 * (per_cap + 1), s.segments, [&](int r, float a) {
            if (r <= per_cap)
                return latitude_point(quarter_turn *
                                          (1.0f - static_cast<float>(r) / static_cast<float>(per_cap)),
                                      a, radii, lift);
            return latitude_point(-quarter_turn * static_cast<float>(r - per_cap - 1) /
                                      static_cast<float>(per_cap),
                                  a, radii, -lift);
        });
        break;
    }
    case PrimitiveKind::Cylinder:
    case PrimitiveKind::Cone:
        add_frustum(m, half, s.top, s.segments);
        break;
    case PrimitiveKind::Torus: {
        // The tube is as thick as asked unless the ring is too narrow for it: then it narrows across
        // until the hole closes, rather than folding through the middle.
        const float tube = std::min({half.y, half.x * 0.5f, half.z * 0.5f});
        const Vec3 tube_radii(tube, half.y, tube);
        const float ring_x = half.x - tube, ring_z = half.z - tube;
        add_rings(m, s.rings + 1, s.segments, [&](int r, float a) {
            // Rows start on top of the tube and go round outwards first, so quads face out as on a sphere.
            const float v =
                quarter_turn - 2.0f * math::pi * static_cast<float>(r) / static_cast<float>(s.rings);
            const Vec3 unit(std::cos(v) * std::cos(a), std::sin(v), std::cos(v) * std::sin(a));
            const Vec3 ring(ring_x * std::cos(a), 0.0f, ring_z * std::sin(a));
            return Vertex{ring + unit * tube_radii, ellipsoid_normal(unit, tube_radii)};
        });
        break;
    }
    case PrimitiveKind::Lathe:
        add_lathe(m, s.profile, half, s.segments);
        break;
    case PrimitiveKind::Extrusion:
        add_extrusion(m, s.profile, half, s.flat);
        break;
    }
    return s.flat ? flatten(m) : m;
}

std::vector<std::uint32_t> Mesh::cache_key() const {
    const MeshShape s = shape.resolved();
    std::vector<std::uint32_t> key = {static_cast<std::uint32_t>(s.kind),
                                      static_cast<std::uint32_t>(s.segments),
                                      static_cast<std::uint32_t>(s.rings),
                                      bits(s.radius),
                                      bits(s.top),
                                      s.flat ? 1u : 0u,
                                      bits(size.x),
                                      bits(s.kind == PrimitiveKind::Plane ? 0.0f : size.y),
                                      bits(size.z)};
    for (const Vec2& p : s.profile)
        key.insert(key.end(), {float_bits(p.x + 0.0f), float_bits(p.y + 0.0f)});
    return key;
}

} // namespace engine
