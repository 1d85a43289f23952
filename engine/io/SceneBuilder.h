#pragma once

#include "engine/core/LoadContext.h"

#include <map>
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
//
// An object may be an instance of a template: {"template": "levels/Archery", "name": ..., "active":
// ..., "transform": {...}}; the template's tree is built in its place with those overrides, and its
// faults name the template's file and the instance's place in the file that uses it. An instance may
// also set what is inside it, so five variants of one thing are one template and five short lists:
//   "overrides": [{"path": "./Lock", "active": false},
//                 {"path": "./Frame", "type": "MeshRenderer", "size": [1, 2, 0.1]}]
// Each entry names an object below the instance ("." for its root) and sets its "active", "tag" or
// "transform", or, with a "type", fields of that component by their names. Values are read as the
// template's own are (its materials, its "./" paths), after them, so the override wins. The
// instance's "materials", "clips" and "controllers" replace the template's entries of those names.
// An instance's own "children" are built under its root after the template's children, read as the
// file they are written in reads its objects (its materials; in a scene file "./" runs from the scene
// root), so five cards of one frame can each hold a different picture.
// A template's root may itself be an instance; the outer instance's word is the last.
//
// Paths in fields and events:
// - "/A/B" runs from the scene root. It is resolved once the whole scene, every instance included,
//   is built, so a template may name objects the scene gives it ("/HUD/Canvas/Pause"). A template
//   built by itself (an instance made at run time) is its own scene: its root is the only root.
// - "./B/C" runs from the root of the template the path is written in ("." is that root), so an
//   instance may be renamed or placed anywhere. In a scene file it runs from the scene root.
// A template checked by itself cannot know the scene it goes into: a "/" path that leaves it is
// checked where the template is instanced.
class SceneBuilder : public LoadContext {
public:
    // How deep objects may nest, templates included: deeper files are refused, never recursed into.
    static constexpr int kMaxDepth = 64;

    SceneBuilder(const Registry& registry, TemplateSource& templates, std::string file_label);
    ~SceneBuilder() override;

    // {"name": ..., "objects": [...], "materials": {...}}
    std::vector<std::shared_ptr<GameObject>> build_scene(const nlohmann::json& doc);
    // One object: the template's root. `template_name` names the template being built, so one that
    // contains itself is refused.
    std::shared_ptr<GameObject> build_object(const nlohmann::json& object,
                                             const std::string& template_name = "");
    // Checks a template by itself: as build_object, but a "/" path that leaves it is left for the
    // scenes that instance it.
    void check_template(const nlohmann::json& object, const std::string& template_name);
    // Instances templates as the source gives them to instance (unchecked, perhaps) and notes which
    // of them this build shows sound: a clean build of an instance that replaces none of its
    // template's entries, adds no children of its own and reads no "/" path its template's own check
    // could read differently builds everything that check would, the same way, and more.
    void take_templates_unchecked() { unchecked_templates_ = true; }
    // After a build without faults: every template instanced, and whether the build showed it sound.
    std::vector<std::pair<std::string, bool>> instanced_templates() const;

    const std::vector<std::string>& errors() const { return errors_; }
    // Reports a fault found in the built tree (by the scene checker) at `object`, naming the file it
    // is written in and, for a template, where it is instanced.
    void fault_at(const GameObject& object, const std::string& what);

    // An optional event call read while building: its entry in the file (the same entry each time
    // a template is instanced), where it was read, and whether its target was there.
    struct OptionalCall {
        const nlohmann::json* call;
        std::string where; // file: object path: Class.field
        bool found;
    };
    const std::vector<OptionalCall>& optional_calls() const { return optional_calls_; }
    // Throws an EngineError listing every fault, if there was one.
    void throw_if_failed() const;

    // LoadContext
    const Registry& registry() const override { return registry_; }
    GameObject* resolve(const std::string& path) override;
    GameObject* resolve_if_there(const std::string& path) override;
    std::shared_ptr<const TemplateAsset> load_template(const std::string& name) override;
    const nlohmann::json* section(const std::string& name) const override;
    std::map<std::string, std::shared_ptr<void>>& cache() override;
    void optional_call(const nlohmann::json& call, bool found) override;
    void error(const std::string& what) override;

private:
    // As load_template, for an instance: taken unchecked when the builder was told to.
    std::shared_ptr<const TemplateAsset> load_template_to_instance(const std::string& name);
    // The object at `path`, or nullptr; `deferred` says a template checked alone leaves it to its scenes.
    GameObject* find(const std::string& path, bool& deferred);
    // A "/" path found from a template's file: its check, with that template as the only root, might
    // find something else there, unless the path leaves it or lands where it would.
    void note_outside_path(const std::string& path, const GameObject& found);
    struct Source; // one file being read: the builder's own, or a template instanced in it
    // Where in the file a fault would be: an object's path, what follows it, and the field being read.
    // Only a fault spells it out, so a file that builds cleanly never pays for path strings.
    struct Where {
        bool set = false;
        const GameObject* object = nullptr; // its path; none: the file's top ("/" when nothing follows)
        std::string after;                  // "/Name" of an instance not yet built, an override's entry
        const char* type = nullptr;         // with `field`: the component field being read
        const std::string* field = nullptr;
        static Where at(const GameObject* object, std::string after = {}) {
            Where w;
            w.set = true;
            w.object = object;
            w.after = std::move(after);
            return w;
        }
        std::string text() const;
    };
    struct PendingFields {
        Component* component;
        const nlohmann::json* json;
        Where where;
        Source* source;            // where the values are read: materials, "./" paths
        Source* written = nullptr; // where an override is written, for its faults
    };
    // What the instances around a template's root say of it, outermost first.
    struct Outer {
        const std::string* name = nullptr;
        nlohmann::json sections = nlohmann::json::object();
    };
    // `rename`, when given, names the object instead of its own "name"; `instanced` says `j` is a
    // template's root, whose "template" key (if any) was already followed.
    std::shared_ptr<GameObject> make_object(const nlohmann::json& j, GameObject* parent, int depth,
                                            const std::string* rename = nullptr, bool instanced = false);
    std::shared_ptr<GameObject> make_instance(const nlohmann::json& j, GameObject* parent, int depth,
                                              const Outer* outer = nullptr);
    // The template's tables with the instance's entries in place of its own; an entry the template
    // does not have is a fault, as a misspelt name would silently change nothing.
    nlohmann::json merged_sections(const nlohmann::json& root, const nlohmann::json& replacing);
    void apply_overrides(const nlohmann::json& list, GameObject& root);
    void apply_override(const nlohmann::json& entry, GameObject& root);
    // Builds `list` under `parent` (which sits at `depth`), after the children it has.
    void add_children(const nlohmann::json& list, GameObject& parent, int depth);
    void read_transform(const nlohmann::json& t, GameObject& object);
    void add_components(const nlohmann::json& list, GameObject& object);
    void set_fields();

    const Registry& registry_;
    TemplateSource& templates_;
    std::vector<std::unique_ptr<Source>> sources_;
    Source* current_ = nullptr;
    Source* written_ = nullptr;           // while reading an override: the file it is written in
    std::vector<std::string> instancing_; // templates being built, innermost last
    bool outside_paths_deferred_ = false;
    bool unchecked_templates_ = false;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<PendingFields> pending_;
    std::vector<std::string> errors_;
    std::vector<OptionalCall> optional_calls_;
    std::map<const GameObject*, Source*> object_sources_; // which file wrote each object
    Where where_;                                         // object path and field of the fault being reported
};

} // namespace engine
