/*
 * Converts mesh shapes to and from their scene form and takes them from reflected values. Loading
 * reports bad input to the context and returns; the result is written only once the kind and the
 * parameter names are accepted, and the name and object forms then ask the shape itself for a
 * fault. Printing picks between the number and the object, both of which loading reads. The
 * parameter lists per kind, the chain of keys in load and the fields written by print belong
 * together: a new parameter needs all three.
 */
#include "engine/media/MeshShapeField.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The parameters each kind takes besides "shape".
std::vector<std::string> parameters_of(PrimitiveKind kind) {
    switch (kind) {
    case PrimitiveKind::Box:
    case PrimitiveKind::Plane:
        return {};
    case PrimitiveKind::Sphere:
    case PrimitiveKind::Capsule:
    case PrimitiveKind::Torus:
        return {"segments", "rings", "flat"};
    case PrimitiveKind::Cylinder:
        return {"segments", "flat"};
    case PrimitiveKind::Cone:
        return {"segments", "top", "flat"};
    case PrimitiveKind::RoundedBox:
        return {"rings", "radius", "flat"};
    case PrimitiveKind::Lathe:
        return {"segments", "profile", "flat"};
    case PrimitiveKind::Extrusion:
        return {"profile", "flat"};
    }
    // Reached by a value that is none of the enumerators; it takes no parameters.
    return {};
}

// print writes kinds 0 to 5 as numbers and 6 upwards as objects, so the first six enumerators must
// keep their values.
constexpr int kOldKinds = 6; // the kinds scene files have always named by number

void check(const MeshShape& shape, LoadContext& ctx) {
    if (const std::string fault = shape.fault(); !fault.empty()) ctx.error(fault);
}

} // namespace

void FieldTraits<MeshShape>::load(MeshShape& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        const int kind = j.get<int>();
        // Extrusion stands for the highest kind, here and in assign: a kind added after it is
        // refused until both bounds move.
        if (kind < 0 || kind > static_cast<int>(PrimitiveKind::Extrusion))
            return ctx.error("there is no mesh kind " + std::to_string(kind));
        out = MeshShape(static_cast<PrimitiveKind>(kind));
        return;
    }
    if (j.is_string()) {
        PrimitiveKind kind{};
        if (!shape_from_name(j.get<std::string>(), kind))
            return ctx.error("there is no mesh called " + quote(j.get<std::string>()));
        out = MeshShape(kind);
        return check(out, ctx);
    }
    if (!j.is_object())
        return ctx.error("a mesh is a kind's number, its name or an object with its \"shape\", got " +
                         detail::json_kind(j));
    const auto shape = j.find("shape");
    // The end test comes first, as an end iterator must not be dereferenced.
    if (shape == j.end() || !shape->is_string()) return ctx.error("a mesh object names its \"shape\"");
    // Filled aside, so a return below leaves `out` as it was; parameters not given keep what a new
    // MeshShape holds.
    MeshShape s;
    if (!shape_from_name(shape->get<std::string>(), s.kind))
        return ctx.error("there is no mesh called " + quote(shape->get<std::string>()));
    const std::vector<std::string> allowed = parameters_of(s.kind);
    for (const auto& [key, value] : j.items()) {
        if (key == "shape") continue;
        // A cone takes segments, top and flat, so "rings" on it gives: a cone mesh has no "rings".
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            return ctx.error(std::string(s.kind == PrimitiveKind::Extrusion ? "an " : "a ") +
                             shape->get<std::string>() + " mesh has no \"" + key + "\"");
        if (key == "segments")
            FieldTraits<int>::load(s.segments, value, ctx);
        else if (key == "rings")
            FieldTraits<int>::load(s.rings, value, ctx);
        else if (key == "radius")
            FieldTraits<float>::load(s.radius, value, ctx);
        else if (key == "top")
            FieldTraits<float>::load(s.top, value, ctx);
        else if (key == "flat")
            FieldTraits<bool>::load(s.flat, value, ctx);
        else if (key == "profile")
            FieldTraits<std::vector<Vec2>>::load(s.profile, value, ctx);
    }
    // Assigned before the check, so a shape with a fault is reported but still lands in `out`.
    out = s;
    check(out, ctx);
}

std::string FieldTraits<MeshShape>::print(const MeshShape& shape) {
    // One changed parameter is enough to need the object form, as the number would lose it.
    if (static_cast<int>(shape.kind) < kOldKinds && shape == MeshShape(shape.kind))
        return format_number(static_cast<int>(shape.kind));
    nlohmann::json j;
    j["shape"] = shape_name(shape.kind);
    if (shape.segments != 0) j["segments"] = shape.segments;
    if (shape.rings != 0) j["rings"] = shape.rings;
    if (shape.radius != 0.0f) j["radius"] = shape.radius;
    if (shape.top != 0.0f) j["top"] = shape.top;
    if (shape.flat) j["flat"] = true;
    if (!shape.profile.empty()) {
        nlohmann::json points = nlohmann::json::array();
        // A point becomes an array of two numbers, so a profile prints like [[0.0,1.0],[2.0,3.0]].
        for (const Vec2& p : shape.profile)
            points.push_back({p.x, p.y});
        j["profile"] = points;
    }
    return j.dump();
}

bool FieldTraits<MeshShape>::assign(MeshShape& out, const Value& v) {
    if (const auto* i = std::get_if<int>(&v)) {
        if (*i < 0 || *i > static_cast<int>(PrimitiveKind::Extrusion)) return false;
        out = MeshShape(static_cast<PrimitiveKind>(*i));
        return true;
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        PrimitiveKind kind{};
        // The fault is looked for in a temporary shape, so a refused name leaves `out` untouched.
        if (!shape_from_name(*s, kind) || !MeshShape(kind).fault().empty()) return false;
        out = MeshShape(kind);
        return true;
    }
    return false;
}

} // namespace engine
