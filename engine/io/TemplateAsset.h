#pragma once

#include "engine/core/FieldTraits.h"
#include "engine/math/Math.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class GameObject;
class Registry;
class TemplateSource;

// A template object (a ball, an arrow, an effect), checked when it is first read; every instance is
// built afresh from it.
struct TemplateAsset {
    std::string name;
    std::filesystem::path file;
    // Held apart so that the units naming a template field never need the JSON header.
    std::shared_ptr<const nlohmann::json> document;

    // The template's root object; throws EngineError for an asset made without one.
    const nlohmann::json& object() const;

    // A new object tree off-world; throws EngineError naming the file and every fault.
    std::shared_ptr<GameObject> build(const Registry& registry, TemplateSource& templates) const;
    // Checks the template by itself, leaving "/" paths that leave it to the scenes that instance it;
    // throws EngineError naming the file and every fault.
    void check(const Registry& registry, TemplateSource& templates) const;
    // The name its root is written with ("" when it gives none).
    std::string root_name() const;
    // The rotation the template's root is written with (identity when it gives none).
    Quat own_rotation() const;
};

using Template = std::shared_ptr<const TemplateAsset>;

template <> struct FieldTraits<Template> {
    static constexpr const char* name = "template";
    static void load(Template& out, const nlohmann::json& j, LoadContext& ctx);
    static std::string print(const Template& t) { return t ? quote(t->name) : "none"; }
};

} // namespace engine
