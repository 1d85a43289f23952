#pragma once

#include "engine/core/FieldTraits.h"
#include "engine/math/Math.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// How a renderer's surface looks. Materials are shared: every renderer naming the same entry of a
// scene file's "materials" holds the same instance until it asks for its own (Renderer::material()).
struct Material {
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture; // a named procedural texture; empty for none
    Vec2 texture_offset{0.0f, 0.0f};
    Vec2 texture_scale{1.0f, 1.0f};
    // A light edge where the surface turns away from the eye, 0 to 1: characters use it to stand out
    // from the set behind them; props leave it at 0.
    float rim = 0.0f;

    // {"color": [r, g, b, a], "texture": "checker", "texture_offset": [u, v], "texture_scale": [u, v],
    // "rim": 0.5};
    // faults go to the context and give nullptr.
    static std::shared_ptr<Material> load(const nlohmann::json& j, LoadContext& ctx);
};

template <> struct FieldTraits<std::shared_ptr<Material>> {
    static constexpr const char* name = "material";
    static void load(std::shared_ptr<Material>& out, const nlohmann::json& j, LoadContext& ctx);
    static std::string print(const std::shared_ptr<Material>& m);
};

} // namespace engine
