#pragma once

#include "engine/core/FieldTraits.h"
#include "engine/media/Mesh.h"

namespace engine {

// A mesh as scene files name it:
//   2                                              a kind by its number, with its defaults
//   "rounded_box"                                  a kind by its name, with its defaults
//   {"shape": "cone", "segments": 8, "flat": true} a kind by its name with parameters
// A parameter the kind does not take is a fault, as is a value it cannot be made with.
template <> struct FieldTraits<MeshShape> {
    static constexpr const char* name = "mesh";
    static void load(MeshShape& out, const nlohmann::json& j, LoadContext& ctx);
    // The number for a first-six kind with its defaults, as scene files have always said it;
    // otherwise the object form.
    static std::string print(const MeshShape& shape);
    // A number or a name: a kind with its defaults.
    static bool assign(MeshShape& out, const Value& v);
};

} // namespace engine
