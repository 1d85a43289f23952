/*
 * Reads materials from JSON and prints them for display. Keys may come in any order, and one left
 * out keeps the default from Material.
 */
#include "engine/media/Material.h"

#include "engine/io/NamedAsset.h"

namespace engine {

std::shared_ptr<Material> Material::load(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("a material is an object, got " + detail::json_kind(j));
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    // A bad key or value is reported and the loop moves on, so one pass can report several faults.
    for (const auto& [key, value] : j.items()) {
        if (key == "color")
            FieldTraits<Vec4>::load(m->color, value, ctx);
        else if (key == "texture")
            FieldTraits<std::string>::load(m->texture, value, ctx);
        else if (key == "texture_offset")
            FieldTraits<Vec2>::load(m->texture_offset, value, ctx);
        else if (key == "texture_scale")
            FieldTraits<Vec2>::load(m->texture_scale, value, ctx);
        else if (key == "rim") {
            FieldTraits<float>::load(m->rim, value, ctx);
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // refused too.
            if (!(m->rim >= 0.0f && m->rim <= 1.0f)) ctx.error("a material's rim is 0 to 1");
        } else
            ctx.error("a material has no key \"" + key + "\"");
    }
    // A faulty material fails the whole file, so what was read is good enough to hand back.
    return m;
}

void FieldTraits<std::shared_ptr<Material>>::load(std::shared_ptr<Material>& out, const nlohmann::json& j,
                                                  LoadContext& ctx) {
    // Material::load is handed over as the parser for entries of the "materials" section.
    out = load_named_asset<Material>(j, ctx, "materials", &Material::load);
}

std::string FieldTraits<std::shared_ptr<Material>>::print(const std::shared_ptr<Material>& m) {
    if (!m) return "none";
    // Colour is always printed, while texture and rim appear only when set, so a default material
    // prints its colour alone.
    std::string s = "color " + format_color(m->color);
    if (!m->texture.empty()) s += " texture " + quote(m->texture);
    if (m->rim > 0.0f) s += " rim " + format_number(m->rim);
    return s;
}

} // namespace engine
