/*
 * Turns scene and template documents into GameObject trees in two passes. The first creates
 * objects and components, expanding template instances as it meets them, and queues each
 * component's JSON in pending_. set_fields then loads the values, so a field may name an object
 * written further down. current_ says whose document gives names, "./" paths and file labels their
 * meaning, and where_ says which object or field is being read; both move as the build goes on, so
 * queued work keeps its own copies. Faults gather in errors_ until throw_if_failed raises them
 * together, and the documents must outlive the build because the queue points into them.
 */
#include "engine/io/SceneBuilder.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/PooledShared.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/io/Json.h"
#include "engine/io/SceneManager.h"
#include "engine/io/TemplateAsset.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {
// "template" is absent because make_object hands such an object to make_instance before it checks
// these keys.
constexpr std::string_view kObjectKeys[] = {"name", "tag", "active", "transform", "components", "children"};
// "tag" is absent: an instance changes its root's tag through an override whose path is ".".
constexpr std::string_view kInstanceKeys[] = {"template",  "name",      "active",
                                              "transform", "overrides", "children"};
// What an override may set on an object without naming a component.
constexpr std::string_view kOverrideObjectKeys[] = {"path", "active", "tag", "transform"};
constexpr std::string_view kTransformKeys[] = {"position", "rotation", "scale"};
// Shared asset sections sit beside the objects: every field naming an entry gets the same instance.
// A template file keeps its own beside its root object's keys.
constexpr std::string_view kSectionKeys[] = {"materials", "clips", "controllers"};
constexpr std::string_view kSceneKeys[] = {"name", "objects", "materials", "clips", "controllers"};

// Views, so a key of another length is told apart without reading it: every key of every object
// passes here.
template <std::size_t N> bool known(std::string_view key, const std::string_view (&keys)[N]) {
    for (const std::string_view k : keys)
        if (key == k) return true;
    return false;
}

// `out` is filled as the entries are read, so after a failure at the third one the first two have
// already changed. A caller that must keep its old value has to test the result.
bool read_vec3(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto f = json_float(j[i]);
        if (!f) return false;
        out[static_cast<int>(i)] = *f;
    }
    return true;
}

// The member `key` of an object, or nullptr: one lookup where contains() and [] make two.
const nlohmann::json* member(const nlohmann::json& j, std::string_view key) {
    // A view: a C string would be measured again at every comparison down the tree.
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// The object under `roots` at "A/B/C" (no leading slash), or nullptr.
GameObject* walk(const std::vector<std::shared_ptr<GameObject>>& roots, const std::string& rest) {
    // Given an object's children as the roots, the same search serves for paths relative to that
    // object.
    return find_by_path(roots, "/" + rest);
}
} // namespace

// One document in use. Each instance of a template gets a Source of its own, even when the
// template is used twice, so their caches and replaced entries stay apart. sources_ holds them by
// unique_ptr, which keeps the raw pointers in current_, pending_ and object_sources_ good while
// the vector grows.
struct SceneBuilder::Source {
    std::string file;
    // Not owned: for the builder's own file the caller keeps the document alive.
    const nlohmann::json* doc = nullptr;
    std::shared_ptr<const TemplateAsset> asset; // keeps an instanced template's document alive
    GameObject* root = nullptr;                 // the template's root; nullptr in a scene file
    // Where the template is instanced, for its faults: under `instanced_under` as `instanced_as`, in
    // the file `instanced_in` (none in the builder's own file).
    Source* instanced_in = nullptr;
    const GameObject* instanced_under = nullptr;
    std::string instanced_as;
    // With templates taken unchecked: a clean build of this instance shows the template sound.
    bool shows_template_sound = false;
    std::string check_name;  // the name the template's own check gives its root ("" when it gives none)
    nlohmann::json sections; // tables an instance replaced entries of; null if none
    // Assets already made from this source's sections, so a second field naming the same entry
    // gets the same instance.
    std::map<std::string, std::shared_ptr<void>> cache;
};

// The path is put together only when a message needs it. A field of a component reads like
// "/Player/Gun: Weapon.damage"; a place with no object, such as the top level, reads "/". `type`
// and `field` must be set together, because a set `type` makes this dereference `field`.
std::string SceneBuilder::Where::text() const {
    if (!set) return "";
    std::string out = object ? object->path() : std::string();
    out += after;
    if (out.empty()) out = "/";
    if (type) {
        out += ": ";
        out += type;
        out += '.';
        out += *field;
    }
    return out;
}

namespace {
// " (instanced at /Path in FILE)" for each instance around a template, innermost first.
template <class Source> std::string instanced_text(const Source& source) {
    // For a template inside another template this gives two parts, first the place in the
    // enclosing template's file, then the place in the scene file. The builder's own source has no
    // instanced_in, which ends the walk.
    std::string out;
    for (const Source* s = &source; s->instanced_in; s = s->instanced_in) {
        out += " (instanced at ";
        if (s->instanced_under) out += s->instanced_under->path();
        out += '/';
        out += s->instanced_as;
        out += " in " + s->instanced_in->file + ")";
    }
    return out;
}
} // namespace

// The first source stands for the builder's own file. It has no asset, which is how loops over
// instances tell it apart, and set_fields returns to it when it is done.
SceneBuilder::SceneBuilder(const Registry& registry, TemplateSource& templates, std::string file_label)
    : registry_(registry), templates_(templates) {
    sources_.push_back(std::make_unique<Source>());
    sources_.back()->file = std::move(file_label);
    current_ = sources_.back().get();
}

// Defined here because deleting the Sources in sources_ needs their complete type.
SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::error(const std::string& what) {
    // While an override's fields load, current_ is the template whose names they use, but the
    // mistake sits in the file that wrote the override; written_ points there.
    const Source* in = written_ ? written_ : current_;
    const std::string where = where_.text();
    errors_.push_back(in->file + ": " + (where.empty() ? "" : where + ": ") + what + instanced_text(*in));
}

// Reports against the file that wrote `object`, whatever is being read at the moment, then puts
// current_ and where_ back. An object this builder has no record of is reported against the
// current file.
void SceneBuilder::fault_at(const GameObject& object, const std::string& what) {
    Source* const outer = current_;
    const auto it = object_sources_.find(&object);
    if (it != object_sources_.end()) current_ = it->second;
    const Where where = where_;
    where_ = Where::at(&object);
    error(what);
    where_ = where;
    current_ = outer;
}

void SceneBuilder::optional_call(const nlohmann::json& call, bool found) {
    // The place is turned into text now because where_ moves on; the call itself is kept as a
    // pointer into the document.
    optional_calls_.push_back({&call, current_->file + ": " + where_.text(), found});
}

// Joins the gathered faults one to a line, so a single run shows them together. Without faults it
// does nothing.
void SceneBuilder::throw_if_failed() const {
    if (errors_.empty()) return;
    std::string all;
    for (const auto& e : errors_)
        all += (all.empty() ? "" : "\n") + e;
    throw EngineError(all);
}

const nlohmann::json* SceneBuilder::section(const std::string& name) const {
    // A merged table already holds the template's untouched entries as well, so when one exists
    // the document's own table is not consulted.
    if (current_->sections.is_object())
        if (const auto it = current_->sections.find(name); it != current_->sections.end()) return &*it;
    const nlohmann::json* doc = current_->doc;
    if (!doc || !doc->is_object() || !doc->contains(name)) return nullptr;
    return &(*doc)[name];
}

std::map<std::string, std::shared_ptr<void>>& SceneBuilder::cache() {
    return current_->cache;
}

// Turns a throw from the template source into a gathered fault, so the rest of the file is still
// read. A null result means the fault has been noted.
std::shared_ptr<const TemplateAsset> SceneBuilder::load_template(const std::string& name) {
    try {
        return templates_.get(name);
    } catch (const EngineError& e) {
        error(std::string("template \"") + name + "\": " + e.what());
        return nullptr;
    }
}

std::shared_ptr<const TemplateAsset> SceneBuilder::load_template_to_instance(const std::string& name) {
    try {
        return templates_.get_to_instance(name);
    } catch (const EngineError& e) {
        error(std::string("template \"") + name + "\": " + e.what());
        return nullptr;
    }
}

// One pair for each instance, so a template used twice appears twice, possibly with different
// flags. The flag counts as proof only when the build had no faults.
std::vector<std::pair<std::string, bool>> SceneBuilder::instanced_templates() const {
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& s : sources_)
        if (s->asset) out.emplace_back(s->asset->name, s->shows_template_sound);
    return out;
}

void SceneBuilder::note_outside_path(const std::string& path, const GameObject& found) {
    // The name of the root the path starts at: "/Room/Door" has its next slash at 5, which gives
    // four characters, "Room". For "/Room" there is no next slash, and the oversized count is cut
    // at the end of the text.
    const std::string_view first = std::string_view(path).substr(1, path.find('/', 1) - 1);
    // Works outwards from the template being read through the ones around it, since each may have
    // been relying on this build as its check. A path found in this scene might be missing when
    // the template is built alone, so the flag survives only where the template's own check would
    // skip the path or find it likewise.
    for (Source* s = current_; s && s->asset; s = s->instanced_in) {
        if (!s->shows_template_sound) continue;
        // The check defers a path that starts at another root than its template's.
        const bool leaves = !s->check_name.empty() && first != s->check_name;
        // Found inside an instance that is a scene root, the path ran through that root and on down
        // the template's own tree, as it does in the check.
        bool inside = false;
        for (const GameObject* o = &found; o && !inside; o = o->parent())
            inside = o == s->root;
        // An instance below another object does not qualify: its absolute paths begin at a root
        // the template does not contain.
        const bool lands_alike = inside && s->root && !s->root->parent();
        if (!leaves && !lands_alike) s->shows_template_sound = false;
    }
}

// A null result may come without a fault, when the path is left for the instancing scenes to
// check, so callers must accept null either way. resolve_if_there gives the same answer but never
// reports.
GameObject* SceneBuilder::resolve(const std::string& path) {
    bool deferred = false;
    GameObject* found = find(path, deferred);
    if (!found && !deferred) error("no object at \"" + path + "\"");
    return found;
}

GameObject* SceneBuilder::resolve_if_there(const std::string& path) {
    bool deferred = false;
    return find(path, deferred);
}

// "." is the root of the template being read and "./Gun/Muzzle" starts at that root's children, so
// a template's paths work wherever it is instanced. "/Player/Gun" starts at the roots of the whole
// build. Other forms find nothing. roots_ has to be filled first, which is why fields are loaded
// last.
GameObject* SceneBuilder::find(const std::string& path, bool& deferred) {
    GameObject* found = nullptr;
    if (path == "." || path.rfind("./", 0) == 0) {
        GameObject* base = current_->root;
        // A scene file has no root object of its own, so "./Player" means the same as "/Player"
        // there and a bare "." finds nothing.
        if (!base)
            found = path.size() > 2 ? walk(roots_, path.substr(2)) : nullptr;
        else if (path == ".")
            found = base;
        else
            found = walk(base->children(), path.substr(2));
    } else if (path.size() > 1 && path[0] == '/') {
        found = walk(roots_, path.substr(1));
        if (found && unchecked_templates_) note_outside_path(path, *found);
        if (!found && outside_paths_deferred_) {
            // While a template rooted at "Door" is checked, a missing "/Door/Hinge" is a fault of
            // the template, but "/Player" can only exist in a scene and is put off.
            const std::string first = path.substr(1, path.find('/', 1) - 1);
            const bool inside = std::any_of(roots_.begin(), roots_.end(),
                                            [&first](const auto& root) { return root->name() == first; });
            deferred = !inside; // the scenes that instance the template check it
        }
    }
    return found;
}

// The three parts are independent: a malformed one is reported and the others still apply. A part
// left out keeps the value the transform has, so an instance or override can change the position
// and keep the template's rotation.
void SceneBuilder::read_transform(const nlohmann::json& t, GameObject& object) {
    Transform& tr = object.transform();
    if (!t.is_object()) return error("\"transform\" is an object");
    for (const auto& [key, v] : t.items())
        if (!known(key, kTransformKeys)) error("unknown transform key \"" + key + "\"");
    Vec3 v3;
    if (const auto* position = member(t, "position")) {
        if (read_vec3(*position, v3))
            tr.set_local_position(v3);
        else
            error("transform position is [x, y, z]");
    }
    if (const auto* rotation = member(t, "rotation")) {
        if (read_vec3(*rotation, v3))
            tr.set_local_euler_angles(v3);
        else
            error("transform rotation is [x, y, z] in degrees");
    }
    if (const auto* scale = member(t, "scale")) {
        if (read_vec3(*scale, v3))
            tr.set_local_scale(v3);
        else
            error("transform scale is [x, y, z]");
    }
}

void SceneBuilder::add_components(const nlohmann::json& list, GameObject& object) {
    if (!list.is_array()) return error("\"components\" is an array");
    for (const auto& c : list) {
        where_ = Where::at(&object);
        // Each entry is judged by itself, so one bad component does not hide faults in those after
        // it.
        const nlohmann::json* named = c.is_object() ? member(c, "type") : nullptr;
        if (!named || !named->is_string()) {
            error("every component needs a \"type\"");
            continue;
        }
        const std::string& type = named->get_ref<const std::string&>();
        const ClassInfo* info = registry_.find(type);
        // A class that is registered but has no way to be created counts as unknown here.
        if (!info || !info->create) {
            error("unknown component type \"" + type + "\"");
            continue;
        }
        if (type == "Transform") {
            error("the transform is set with \"transform\", not as a component");
            continue;
        }
        Component* component = object.add_component_instance(info->create(), info);
        // An unknown field is only reported; the component is still queued, and set_fields passes
        // over that key.
        for (const auto& [key, v] : c.items())
            if (std::string_view(key) != "type" && !info->find_field(key))
                error(type + " has no field \"" + key + "\"");
        // where_ and current_ are copied because both will have moved on when set_fields comes to
        // this entry.
        pending_.push_back({component, &c, where_, current_});
    }
}

std::shared_ptr<GameObject> SceneBuilder::make_object(const nlohmann::json& j, GameObject* parent, int depth,
                                                      const std::string* rename, bool instanced) {
    // The object has no name yet, so faults up to that point are reported at its parent.
    where_ = Where::at(parent);
    if (depth > kMaxDepth) {
        error("objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }
    // make_instance passes `instanced` when it builds a template's plain root, which takes the
    // place of the object that named the template.
    if (!instanced && j.is_object() && j.contains("template")) return make_instance(j, parent, depth);
    const nlohmann::json* name = j.is_object() ? member(j, "name") : nullptr;
    if (!name || !name->is_string()) {
        error("every object needs a \"name\" text");
        return nullptr;
    }
    // An instance's name replaces the template's, yet the template's root still needs a valid one
    // of its own, tested just above.
    auto object = make_pooled_shared<GameObject>(rename ? *rename : name->get<std::string>());
    // The parent is given before the contents are read; add_children hands the finished object
    // over with adopt afterwards.
    object->parent_for_building(parent);
    // Remembered so that fault_at and apply_override can later find which document wrote the
    // object.
    object_sources_[object.get()] = current_;
    where_ = Where::at(object.get());
    // Compared by address: only the object that is the whole document may carry asset sections. In
    // a scene file the document is the scene itself, so no object there matches.
    const bool file_root = &j == current_->doc;
    for (const auto& [key, v] : j.items())
        if (!known(key, kObjectKeys) && !(file_root && known(key, kSectionKeys)))
            error("unknown key \"" + key + "\"");
    if (const auto* tag = member(j, "tag")) {
        if (tag->is_string())
            object->set_tag(tag->get<std::string>());
        else
            error("\"tag\" is a text");
    }
    if (const auto* active = member(j, "active")) {
        // Built off-world, so this only records the flag; nothing runs yet.
        if (active->is_boolean())
            object->set_active(active->get<bool>());
        else
            error("\"active\" is true or false");
    }
    if (const auto* transform = member(j, "transform")) read_transform(*transform, *object);
    if (const auto* components = member(j, "components")) add_components(*components, *object);
    if (const auto* children = member(j, "children")) add_children(*children, *object, depth);
    return object;
}

void SceneBuilder::add_children(const nlohmann::json& list, GameObject& parent, int depth) {
    if (!list.is_array()) return error("\"children\" is an array");
    // An object that could not be made comes back null and is left out, and its siblings are still
    // read so their faults show too.
    for (const auto& c : list)
        if (auto child = make_object(c, &parent, depth + 1)) parent.adopt(std::move(child));
}

std::shared_ptr<GameObject> SceneBuilder::make_instance(const nlohmann::json& j, GameObject* parent,
                                                        int depth, const Outer* outer) {
    // The object does not exist yet, so its future path is spelled out from the parent and the
    // name.
    if (j.contains("name") && j["name"].is_string())
        where_ = Where::at(parent, "/" + j["name"].get<std::string>());
    if (depth > kMaxDepth) {
        error("objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }
    for (const auto& [key, v] : j.items())
        if (!known(key, kInstanceKeys) && !known(key, kSectionKeys))
            error("unknown key \"" + key +
                  "\" (an instance of a template sets name, active, transform, overrides, children of its "
                  "own and entries of its template's materials, clips and controllers)");
    if (j.contains("name") && !j["name"].is_string())
        return error("every object needs a \"name\" text"), nullptr;
    if (!j["template"].is_string()) return error("\"template\" is the name of a template"), nullptr;
    const std::string name = j["template"].get<std::string>();
    // instancing_ holds the templates being expanded at this moment, outermost first. A inside B
    // inside A is caught here before it recurses, while two instances of A side by side pass,
    // because each is popped when it is finished.
    if (std::find(instancing_.begin(), instancing_.end(), name) != instancing_.end())
        return error("template \"" + name + "\" contains an instance of itself"), nullptr;
    std::shared_ptr<const TemplateAsset> asset =
        unchecked_templates_ ? load_template_to_instance(name) : load_template(name);
    if (!asset) return nullptr;

    // The outer instance has the last word on the name and on shared entries.
    Outer here;
    // Points at text in the document that gave the name instead of copying it; the outer name wins
    // over this one.
    here.name = outer && outer->name ? outer->name
                : j.contains("name") ? &j["name"].get_ref<const std::string&>()
                                     : nullptr;
    for (const std::string_view section : kSectionKeys) {
        const std::string key(section);
        if (!j.contains(key)) continue;
        if (j[key].is_object())
            here.sections[key] = j[key];
        else
            error(std::string("\"") + key + "\" is an object of named entries");
    }
    // Merged entry by entry: if the outer instance replaces "Skin" and this one "Skin" and
    // "Metal", the outer "Skin" and this "Metal" go on.
    if (outer)
        for (const auto& [key, table] : outer->sections.items())
            for (const auto& [entry, value] : table.items())
                here.sections[key][entry] = value;

    const nlohmann::json& root = asset->object();
    // The template's root may itself be an instance of another template. Names and replaced
    // entries then travel down in `here` until a template with a plain root object is reached.
    const bool chained = root.is_object() && root.contains("template");
    const nlohmann::json* shown = root.is_object() && root.contains("name") ? &root["name"] : nullptr;
    sources_.push_back(std::make_unique<Source>());
    Source* source = sources_.back().get();
    source->file = asset->file.string();
    source->doc = &root;
    source->asset = asset;
    source->instanced_in = current_;
    source->instanced_under = parent;
    // An instance with replaced entries or added children is not the tree the template's own check
    // would build, so it proves nothing about the template. Overrides do not matter here, since
    // the template's own values are read before them.
    source->shows_template_sound = unchecked_templates_ && here.sections.empty() && !j.contains("children");
    if (source->shows_template_sound) source->check_name = asset->root_name();
    // A label for messages only; "?" stands in when neither the instance nor the template's root
    // gives a name.
    source->instanced_as = here.name                     ? *here.name
                           : shown && shown->is_string() ? shown->get<std::string>()
                                                         : "?";
    // Done while current_ is still the file holding this instance, so an entry the template lacks
    // is reported there.
    if (!chained && !here.sections.empty()) source->sections = merged_sections(root, here.sections);

    Source* outer_source = current_;
    current_ = source;
    instancing_.push_back(name);
    // A plain root takes the instance's own place in the tree and keeps its depth. A chained one
    // counts a level more, which puts long chains under the same limit.
    auto object = chained ? make_instance(root, parent, depth + 1, &here)
                          : make_object(root, parent, depth, here.name, true);
    instancing_.pop_back();
    current_ = outer_source;
    // Both stacks are already restored, so a failed instance leaves its siblings' names and paths
    // unaffected.
    if (!object) return nullptr;
    // "./" paths need this root, but they are resolved in set_fields, when it has long been set.
    source->root = object.get();
    where_ = Where::at(object.get());
    // These come after the template's own values and replace them. In a chain the inner instance
    // is finished first, so the outermost has the last word.
    if (j.contains("active")) {
        if (j["active"].is_boolean())
            object->set_active(j["active"].get<bool>());
        else
            error("\"active\" is true or false");
    }
    if (j.contains("transform")) read_transform(j["transform"], *object);
    if (j.contains("overrides")) apply_overrides(j["overrides"], *object);
    // Written in this file, not the template's: read with its materials and its "./" paths, and after
    // the overrides, which speak of the template's tree alone.
    if (j.contains("children")) {
        where_ = Where::at(object.get());
        add_children(j["children"], *object, depth);
    }
    return object;
}

// Holds just the sections being replaced, each a full copy of the template's table with the new
// entries put in: replacing "Skin" among "Skin" and "Metal" gives a table with both. Sections not
// mentioned stay out, and section() finds them in the document.
nlohmann::json SceneBuilder::merged_sections(const nlohmann::json& root, const nlohmann::json& replacing) {
    nlohmann::json merged = nlohmann::json::object();
    for (const auto& [key, table] : replacing.items()) {
        const bool has = root.is_object() && root.contains(key) && root[key].is_object();
        nlohmann::json& out = merged[key] = has ? root[key] : nlohmann::json::object();
        for (const auto& [entry, value] : table.items()) {
            // A replacement has to match an existing entry, so a misspelt name is reported instead
            // of adding an entry no field uses.
            if (out.contains(entry))
                out[entry] = value;
            else
                error("the template has no entry \"" + entry + "\" in its \"" + key + "\" to replace");
        }
    }
    return merged;
}

void SceneBuilder::apply_overrides(const nlohmann::json& list, GameObject& root) {
    if (!list.is_array()) return error("\"overrides\" is an array");
    for (const auto& entry : list) {
        where_ = Where::at(&root);
        apply_override(entry, root);
    }
    where_ = Where::at(&root);
}

// An entry without a "type" changes the object itself, at once; one with a "type" sets fields of a
// component and waits in pending_. Targets are looked up before the instance's own children are
// added, so those cannot be reached.
void SceneBuilder::apply_override(const nlohmann::json& entry, GameObject& root) {
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string())
        return error("an override is {\"path\": \"./Child\", ...}");
    const std::string path = entry["path"].get<std::string>();
    where_ = Where::at(&root, ": override \"" + path + "\"");
    GameObject* target = nullptr;
    if (path == ".")
        target = &root;
    else if (path.size() > 2 && path.rfind("./", 0) == 0)
        target = walk(root.children(), path.substr(2));
    else
        return error("an override's \"path\" is \".\" or \"./Child/Grandchild\", from the instance");
    if (!target) return error("no object at \"" + path + "\" in the template");

    if (!entry.contains("type")) {
        for (const auto& [key, v] : entry.items())
            if (!known(key, kOverrideObjectKeys))
                error("unknown key \"" + key +
                      "\" (without a \"type\" an override sets active, tag or transform)");
        if (entry.contains("active")) {
            if (entry["active"].is_boolean())
                target->set_active(entry["active"].get<bool>());
            else
                error("\"active\" is true or false");
        }
        if (entry.contains("tag")) {
            if (entry["tag"].is_string())
                target->set_tag(entry["tag"].get<std::string>());
            else
                error("\"tag\" is a text");
        }
        if (entry.contains("transform")) read_transform(entry["transform"], *target);
        return;
    }
    if (!entry["type"].is_string()) return error("\"type\" is the name of a component type");
    const std::string type = entry["type"].get<std::string>();
    const ClassInfo* info = registry_.find(type);
    if (!info || !info->create) return error("unknown component type \"" + type + "\"");
    Component* component = nullptr;
    int count = 0;
    // Keeps the first component of exactly this class and goes on counting the rest, since with
    // two of them the entry would not say which it means.
    for (const auto& c : target->components())
        if (c->class_info() == info && count++ == 0) component = c.get();
    if (!component) return error("the object has no " + type);
    if (count > 1)
        return error("the object has " + std::to_string(count) + " " + type +
                     " components; an override names one");
    // One unknown field drops the whole entry after its unknown fields have been listed; in
    // add_components the known ones would still load.
    bool fields_known = true;
    for (const auto& [key, v] : entry.items())
        if (key != "path" && key != "type" && !info->find_field(key)) {
            error(type + " has no field \"" + key + "\"");
            fields_known = false;
        }
    if (!fields_known) return;
    // Read as the template's own values are, so its material names and "./" paths mean the same.
    const auto written_by = object_sources_.find(&root);
    // In a chain this is the innermost template, the one whose document wrote the root object.
    Source* reads = written_by != object_sources_.end() ? written_by->second : current_;
    // Queued behind the template's own components, so set_fields loads the override later and its
    // value replaces theirs. Passing current_ as well makes error() name the file that holds the
    // override.
    pending_.push_back({component, &entry, where_, reads, current_});
}

// Runs once, when roots_ is complete. Entries load in the order they were queued, and each brings
// back the source and place it was written under before its fields are read.
void SceneBuilder::set_fields() {
    for (const auto& p : pending_) {
        current_ = p.source;
        written_ = p.written;
        const ClassInfo* info = p.component->class_info();
        for (const auto& [key, v] : p.json->items()) {
            // "path" is skipped only for overrides, where it names the target; a component may
            // have a real field called "path".
            if (key == "type" || (p.written && key == "path")) continue;
            const FieldInfo* field = info->find_field(key);
            if (!field) continue; // already reported
            where_ = p.where;
            where_.type = info->name.c_str();
            where_.field = &key;
            // A field reader that trips over an unexpected JSON shape must still name the file and path.
            try {
                // Loaders get the builder as their context and call back into it for sections,
                // cached assets and faults, which is why current_ and where_ have to be right
                // before this call.
                field->load(*p.component, v, *this);
            } catch (const nlohmann::json::exception& e) {
                error(e.what());
            }
        }
    }
    // Later faults would otherwise be reported at the last field loaded.
    current_ = sources_.front().get();
    written_ = nullptr;
    where_ = Where{};
}

std::vector<std::shared_ptr<GameObject>> SceneBuilder::build_scene(const nlohmann::json& doc) {
    current_->doc = &doc;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error("a scene file is {\"name\": ..., \"objects\": [...]}");
        return {};
    }
    for (const auto& [key, v] : doc.items())
        if (!known(key, kSceneKeys)) error("unknown top-level key \"" + key + "\"");
    for (const auto& o : doc["objects"])
        if (auto object = make_object(o, nullptr, 1)) roots_.push_back(std::move(object));
    // Runs even when objects have failed, so faults in field values appear in the same report.
    set_fields();
    // A scene with any fault is not returned at all; the reasons wait in errors_ for
    // throw_if_failed.
    if (!errors_.empty()) return {};
    return roots_;
}

std::shared_ptr<GameObject> SceneBuilder::build_object(const nlohmann::json& object,
                                                       const std::string& template_name) {
    current_->doc = &object;
    // The template's own name counts as being expanded, so a template that contains itself is
    // caught when it is built directly. It is popped before set_fields because only make_instance
    // looks at this stack.
    if (!template_name.empty()) instancing_.push_back(template_name);
    auto root = make_object(object, nullptr, 1);
    if (!template_name.empty()) instancing_.pop_back();
    if (root) {
        roots_.push_back(root);
        // Gives "./" paths in this document their starting point; a scene leaves it null.
        current_->root = root.get();
    }
    set_fields();
    if (!errors_.empty()) return nullptr;
    return root;
}

// The tree is thrown away and only the gathered faults matter. The flag stays set, so the builder
// should not be used for an ordinary build afterwards.
void SceneBuilder::check_template(const nlohmann::json& object, const std::string& template_name) {
    outside_paths_deferred_ = true;
    build_object(object, template_name);
}

// Read from the document without building anything, so it covers only what this template's root
// writes itself; with no rotation written the angles stay zero.
Quat TemplateAsset::own_rotation() const {
    Vec3 euler(0.0f);
    const nlohmann::json& root = this->object();
    if (root.contains("transform") && root["transform"].is_object() && root["transform"].contains("rotation"))
        read_vec3(root["transform"]["rotation"], euler);
    return math::euler(euler);
}

// The builder lives only for this call and the shared pointer carries the tree out. Faults become
// one EngineError, so a caller never receives null for a broken template.
std::shared_ptr<GameObject> TemplateAsset::build(const Registry& registry, TemplateSource& templates) const {
    SceneBuilder builder(registry, templates, file.string());
    auto root = builder.build_object(object(), name);
    builder.throw_if_failed();
    return root;
}

// Builds the same way as build(), but absolute paths to other roots are put off and the result is
// discarded.
void TemplateAsset::check(const Registry& registry, TemplateSource& templates) const {
    SceneBuilder builder(registry, templates, file.string());
    builder.check_template(object(), name);
    builder.throw_if_failed();
}

} // namespace engine
