#pragma once

#include "engine/core/FieldTraits.h"
#include "engine/core/LoadContext.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Shared assets written once in a top-level section of a scene file and named from fields:
//   "materials": {"Skin_Red": {"color": [1, 0, 0, 1]}}   ...   "material": "Skin_Red"
// A field may also give the asset inline as an object. Every field naming the same asset gets the
// same instance, as designers expect of a shared material.
template <class Asset, class Make>
std::shared_ptr<Asset> load_named_asset(const nlohmann::json& j, LoadContext& ctx, const std::string& section,
                                        Make make) {
    if (j.is_null()) return nullptr;
    if (j.is_object()) return make(j, ctx);
    if (!j.is_string()) {
        ctx.error("expected the name of an entry of \"" + section + "\" or an inline object, got " +
                  detail::json_kind(j));
        return nullptr;
    }
    const std::string name = j.get<std::string>();
    const std::string key = section + "/" + name;
    if (auto it = ctx.cache().find(key); it != ctx.cache().end())
        return std::static_pointer_cast<Asset>(it->second);
    const nlohmann::json* table = ctx.section(section);
    if (!table || !table->is_object() || !table->contains(name)) {
        ctx.error("no entry \"" + name + "\" in the file's \"" + section + "\"");
        return nullptr;
    }
    std::shared_ptr<Asset> asset = make((*table)[name], ctx);
    if (asset) ctx.cache()[key] = asset;
    return asset;
}

} // namespace engine
