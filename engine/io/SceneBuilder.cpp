#include "engine/io/SceneBuilder.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/SceneManager.h"
#include "engine/io/TemplateAsset.h"
#include "engine/reflect/Registry.h"

namespace engine {

namespace {
const char* const kObjectKeys[] = {"name", "tag", "active", "transform", "components", "children"};
const char* const kTransformKeys[] = {"position", "rotation", "scale"};
// Shared asset sections sit beside the objects: every field naming an entry gets the same instance.
const char* const kSceneKeys[] = {"name", "objects", "materials", "clips", "controllers"};

template <std::size_t N> bool known(const std::string& key, const char* const (&keys)[N]) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

bool read_vec3(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[static_cast<int>(i)] = j[i].get<float>();
    }
    return true;
}
} // namespace

SceneBuilder::SceneBuilder(const Registry& registry, TemplateSource& templates, std::string file_label)
    : registry_(registry), templates_(templates), file_(std::move(file_label)) {}

void SceneBuilder::error(const std::string& what) {
    errors_.push_back(file_ + ": " + (where_.empty() ? "" : where_ + ": ") + what);
}

void SceneBuilder::throw_if_failed() const {
    if (errors_.empty()) return;
    std::string all;
    for (const auto& e : errors_)
        all += (all.empty() ? "" : "\n") + e;
    throw EngineError(all);
}

const nlohmann::json* SceneBuilder::section(const std::string& name) const {
    if (!doc_ || !doc_->is_object() || !doc_->contains(name)) return nullptr;
    return &(*doc_)[name];
}

std::shared_ptr<const TemplateAsset> SceneBuilder::load_template(const std::string& name) {
    try {
        return templates_.get(name);
    } catch (const EngineError& e) {
        error(std::string("template \"") + name + "\": " + e.what());
        return nullptr;
    }
}

GameObject* SceneBuilder::resolve(const std::string& path) {
    GameObject* found = find_by_path(roots_, path);
    if (!found) error("no object at \"" + path + "\"");
    return found;
}

std::shared_ptr<GameObject> SceneBuilder::make_object(const nlohmann::json& j, GameObject* parent) {
    const std::string parent_path = parent ? parent->path() : "";
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        where_ = parent_path.empty() ? "/" : parent_path;
        error("every object needs a \"name\" text");
        return nullptr;
    }
    auto object = std::make_shared<GameObject>(j["name"].get<std::string>());
    object->parent_for_building(parent);
    const std::string path = object->path();
    where_ = path;
    for (const auto& [key, v] : j.items())
        if (!known(key, kObjectKeys)) error("unknown key \"" + key + "\"");
    if (j.contains("tag")) {
        if (j["tag"].is_string())
            object->set_tag(j["tag"].get<std::string>());
        else
            error("\"tag\" is a text");
    }
    if (j.contains("active")) {
        // Built off-world, so this only records the flag; nothing runs yet.
        if (j["active"].is_boolean())
            object->set_active(j["active"].get<bool>());
        else
            error("\"active\" is true or false");
    }
    if (j.contains("transform")) {
        const auto& t = j["transform"];
        Transform& tr = object->transform();
        if (!t.is_object())
            error("\"transform\" is an object");
        else {
            for (const auto& [key, v] : t.items())
                if (!known(key, kTransformKeys)) error("unknown transform key \"" + key + "\"");
            Vec3 v3;
            if (t.contains("position")) {
                if (read_vec3(t["position"], v3))
                    tr.set_local_position(v3);
                else
                    error("transform position is [x, y, z]");
            }
            if (t.contains("rotation")) {
                if (read_vec3(t["rotation"], v3))
                    tr.set_local_euler_angles(v3);
                else
                    error("transform rotation is [x, y, z] in degrees");
            }
            if (t.contains("scale")) {
                if (read_vec3(t["scale"], v3))
                    tr.set_local_scale(v3);
                else
                    error("transform scale is [x, y, z]");
            }
        }
    }
    if (j.contains("components")) {
        if (!j["components"].is_array())
            error("\"components\" is an array");
        else
            for (const auto& c : j["components"]) {
                where_ = path;
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    error("every component needs a \"type\"");
                    continue;
                }
                const std::string type = c["type"].get<std::string>();
                const ClassInfo* info = registry_.find(type);
                if (!info || !info->create) {
                    error("unknown component type \"" + type + "\"");
                    continue;
                }
                if (type == "Transform") {
                    error("the transform is set with \"transform\", not as a component");
                    continue;
                }
                Component* component = object->add_component_instance(info->create(), info);
                for (const auto& [key, v] : c.items())
                    if (key != "type" && !info->find_field(key))
                        error(type + " has no field \"" + key + "\"");
                pending_.push_back({component, &c, path});
            }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array())
            error("\"children\" is an array");
        else
            for (const auto& c : j["children"]) {
                if (auto child = make_object(c, object.get())) object->adopt(std::move(child));
            }
    }
    return object;
}

void SceneBuilder::set_fields() {
    for (const auto& p : pending_) {
        const ClassInfo* info = p.component->class_info();
        for (const auto& [key, v] : p.json->items()) {
            if (key == "type") continue;
            const FieldInfo* field = info->find_field(key);
            if (!field) continue; // already reported
            where_ = p.path + ": " + info->name + "." + key;
            // A field reader that trips over an unexpected JSON shape must still name the file and path.
            try {
                field->load(*p.component, v, *this);
            } catch (const nlohmann::json::exception& e) {
                error(e.what());
            }
        }
    }
    where_.clear();
}

std::vector<std::shared_ptr<GameObject>> SceneBuilder::build_scene(const nlohmann::json& doc) {
    doc_ = &doc;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error("a scene file is {\"name\": ..., \"objects\": [...]}");
        return {};
    }
    for (const auto& [key, v] : doc.items())
        if (!known(key, kSceneKeys)) error("unknown top-level key \"" + key + "\"");
    for (const auto& o : doc["objects"])
        if (auto object = make_object(o, nullptr)) roots_.push_back(std::move(object));
    set_fields();
    if (!errors_.empty()) return {};
    return roots_;
}

std::shared_ptr<GameObject> SceneBuilder::build_object(const nlohmann::json& object) {
    doc_ = &object;
    auto root = make_object(object, nullptr);
    if (root) roots_.push_back(root);
    set_fields();
    if (!errors_.empty()) return nullptr;
    return root;
}

Quat TemplateAsset::own_rotation() const {
    Vec3 euler(0.0f);
    if (object.contains("transform") && object["transform"].is_object() &&
        object["transform"].contains("rotation"))
        read_vec3(object["transform"]["rotation"], euler);
    return math::euler(euler);
}

std::shared_ptr<GameObject> TemplateAsset::build(const Registry& registry, TemplateSource& templates) const {
    SceneBuilder builder(registry, templates, file.string());
    auto root = builder.build_object(object);
    builder.throw_if_failed();
    return root;
}

} // namespace engine
