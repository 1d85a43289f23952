/*
 * Reads the name from a template's JSON root and resolves a JSON field value to a shared template
 * through the load context.
 */
#include "engine/io/TemplateAsset.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

namespace engine {

const nlohmann::json& TemplateAsset::object() const {
    if (!document) throw EngineError("template " + quote(name) + " has no document");
    return *document;
}

std::string TemplateAsset::root_name() const {
    const nlohmann::json& root = object();
    if (!root.is_object() || !root.contains("name") || !root["name"].is_string()) return "";
    return root["name"].get<std::string>();
}

void FieldTraits<Template>::load(Template& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) return void(out = nullptr);
    // A value of the wrong kind leaves `out` as it was, whereas null clears it.
    if (!j.is_string()) return ctx.error("expected a template name, got " + detail::json_kind(j));
    out = ctx.load_template(j.get<std::string>());
}

} // namespace engine
