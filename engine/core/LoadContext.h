#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class GameObject;
class Registry;
struct TemplateAsset;

// What a field needs while a scene or template file is read: references by path, templates by
// name, the file's shared sections, and a place to report faults with the file and object path.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual const Registry& registry() const = 0;
    // The object at a path ("/A/B" from the scene root, "./B" from the template's root), or nullptr
    // after reporting the fault.
    virtual GameObject* resolve(const std::string& path) = 0;
    // The same, but a path that leads nowhere is no fault: nullptr, nothing reported.
    virtual GameObject* resolve_if_there(const std::string& path) = 0;
    // The template named `name` under assets/templates, or nullptr after reporting the fault.
    virtual std::shared_ptr<const TemplateAsset> load_template(const std::string& name) = 0;
    // A top-level section of the file being read ("materials", ...), or nullptr.
    virtual const nlohmann::json* section(const std::string& name) const = 0;
    // Shared assets made while reading this file (a material used by several renderers).
    virtual std::map<std::string, std::shared_ptr<void>>& cache() = 0;
    // An optional event call was read (its entry in the file) and its target was `found` or not.
    // Loading needs nothing of it: the scene checker holds every such call to a target in some scene.
    virtual void optional_call(const nlohmann::json& call, bool found) {
        (void)call;
        (void)found;
    }
    // Reports a fault at the current object and field.
    virtual void error(const std::string& what) = 0;
};

} // namespace engine
