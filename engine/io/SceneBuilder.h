#pragma once

#include "engine/reflect/LoadContext.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Registry;
class TemplateSource;

// Builds object trees from a scene or template file, off-world. Objects and components are made
// first, fields set second (so references can point anywhere in the file); every fault is collected
// with the file and object path, and a file with any fault gives nothing at all.
class SceneBuilder : public LoadContext {
public:
    SceneBuilder(const Registry& registry, TemplateSource& templates, std::string file_label);

    // {"name": ..., "objects": [...], "materials": {...}}
    std::vector<std::shared_ptr<GameObject>> build_scene(const nlohmann::json& doc);
    // One object: the template's root.
    std::shared_ptr<GameObject> build_object(const nlohmann::json& object);

    const std::vector<std::string>& errors() const { return errors_; }
    // Throws an EngineError listing every fault, if there was one.
    void throw_if_failed() const;

    // LoadContext
    const Registry& registry() const override { return registry_; }
    GameObject* resolve(const std::string& path) override;
    std::shared_ptr<const TemplateAsset> load_template(const std::string& name) override;
    const nlohmann::json* section(const std::string& name) const override;
    void error(const std::string& what) override;

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* json;
        std::string path;
    };
    std::shared_ptr<GameObject> make_object(const nlohmann::json& j, GameObject* parent);
    void set_fields();

    const Registry& registry_;
    TemplateSource& templates_;
    std::string file_;
    const nlohmann::json* doc_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<PendingFields> pending_;
    std::vector<std::string> errors_;
    std::string where_; // object path and field of the fault being reported
};

} // namespace engine
