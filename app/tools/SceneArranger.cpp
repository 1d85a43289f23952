/*
 * Runs the carousel layout outside the game and saves the result into the scene file. The file is
 * held twice: as an ordered document that will be written back, and as live objects built from it
 * in a World. Each SelectorEditor lays out its items in the world, then node_at finds the matching
 * entries in the document so that poses, settings and new components can be copied over. The file
 * is opened for writing only after all carousels have succeeded, so an earlier failure leaves it
 * as it was.
 */
#include "app/tools/SceneArranger.h"

#include "app/tools/JsonStyle.h"
#include "engine/camera/Camera.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/store/MemoryStore.h"
#include "game/register_game.h"
#include "game/selection/ItemsManager.h"
#include "game/selection/SelectorEditor.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

namespace app {

namespace {

using Json = nlohmann::ordered_json;

// Wants three numbers: "1,2" and "1,2,3,4" both fail. The count is tested before out[n] is
// touched, so a fourth part cannot write past the vector. On failure out may be partly filled.
bool parse_vector(const std::string& text, engine::Vec3& out) {
    std::stringstream in(text);
    std::string part;
    int n = 0;
    while (std::getline(in, part, ',')) {
        if (n == 3 || !engine::parse_float(part, out[n])) return false;
        ++n;
    }
    return n == 3;
}

// Five decimals are finer than anything on screen, and keep the file free of float noise.
double tidy(float v) {
    // Rounded as a double because the float nearest 0.1 would print as 0.10000000149; this gives
    // plain 0.1.
    const double r = std::round(static_cast<double>(v) * 1e5) / 1e5;
    // Negative zero compares equal to 0.0, so a tiny -0.000001 is written as 0.0 and not -0.0.
    return r == 0.0 ? 0.0 : r;
}

Json vec_json(engine::Vec3 v) {
    return Json::array({tidy(v.x), tidy(v.y), tidy(v.z)});
}

// The entry an instance's own child is written in: its children come after the template's, so the
// last entries of its list are its last children. nullptr for a child of the template's, even one of
// the same name.
Json* appended_entry(Json& list, const engine::GameObject& child) {
    // The child must have a parent. node_at ensures it, as a root is never looked up inside an
    // instance.
    const engine::GameObject& parent = *child.parent();
    const auto written = static_cast<long long>(list.size());
    // With five children of which two are written, the written ones are children 3 and 4: child 3
    // gives 3 - (5 - 2) = 0, the first entry, while child 1 gives -2 and belongs to the template.
    const long long index = child.sibling_index() - (static_cast<long long>(parent.child_count()) - written);
    if (index < 0 || index >= written) return nullptr;
    Json& entry = list[static_cast<std::size_t>(index)];
    // An instance written without a name takes its template's.
    return entry.value("name", child.name()) == child.name() ? &entry : nullptr;
}

// The file's entry for the object at `path`, found as the world finds paths: by names, first match
// in sibling order. nullptr when the object comes from inside a template.
Json* node_at(Json& doc, const engine::GameObject& object) {
    // Root first, so the document can be descended one level per object.
    std::vector<const engine::GameObject*> chain;
    for (const engine::GameObject* o = &object; o; o = o->parent())
        chain.insert(chain.begin(), o);
    Json* list = &doc["objects"];
    Json* node = nullptr;
    for (const engine::GameObject* o : chain) {
        if (!list || !list->is_array()) return nullptr;
        // Read before node is reset: whether the parent is an instance decides if its children are
        // matched by position from the end or by name.
        const bool in_instance = node && node->contains("template");
        node = nullptr;
        if (in_instance) {
            node = appended_entry(*list, *o);
        } else {
            for (Json& entry : *list)
                if (entry.value("name", std::string()) == o->name()) {
                    node = &entry;
                    break;
                }
        }
        if (!node) return nullptr;
        // Tested with contains because operator[] would add an empty "children" key to the file.
        list = node->contains("children") ? &(*node)["children"] : nullptr;
    }
    return node;
}

// Finds the first component of this type or appends one. An existing entry keeps its other keys,
// and a node without a component list gets one.
Json& component_entry(Json& node, const std::string& type) {
    Json& list = node["components"];
    for (Json& c : list)
        if (c.value("type", std::string()) == type) return c;
    list.push_back(Json{{"type", type}});
    return list.back();
}

// Replaces position and rotation and leaves any other key of the transform alone.
void write_pose(Json& node, const engine::Transform& t) {
    Json& pose = node["transform"];
    pose["position"] = vec_json(t.local_position());
    engine::Vec3 euler = t.local_euler_angles();
    // Angles above 180 are written as their negative equal, so 350 becomes -10 while 180 stays.
    for (int i = 0; i < 3; ++i)
        if (euler[i] > 180.0f) euler[i] -= 360.0f;
    pose["rotation"] = vec_json(euler);
}

// Depth first, with an object's own editor ahead of those below it.
void collect(engine::GameObject& object, std::vector<game::SelectorEditor*>& out) {
    if (auto* e = object.get_component<game::SelectorEditor>()) out.push_back(e);
    for (const auto& c : object.children())
        collect(*c, out);
}

// Expects an operation that valid_authoring_operation has accepted: whatever is not one of the two
// plain names is taken as a vector, and the parse result is not looked at.
void apply(game::SelectorEditor& editor, const std::string& op) {
    if (op == "ResetItemRotation") return editor.ResetItemRotation();
    if (op == "LookAtRotation") return editor.LookAtRotation();
    engine::Vec3 v{0.0f};
    parse_vector(op.substr(op.find('=') + 1), v);
    editor.UpdateLinearVector(v);
}

// What the pass added to an item and its parts, written as the file would hold it.
void save_added(Json& doc, engine::GameObject& object, const std::set<const engine::Component*>& before,
                std::ostream& err) {
    for (const auto& c : object.components()) {
        // Present before the pass, so the file or its template already accounts for it.
        if (before.count(c.get())) continue;
        Json* node = node_at(doc, object);
        // An instance's entry holds overrides of what its template has, never components of its own.
        if (!node || node->contains("template")) {
            err << "arrange: " << object.path() << " comes from a template; its new " << c->type_name()
                << " is not saved\n";
            continue;
        }
        // The box's measurements are saved with it; a new component of another type is saved as
        // its type alone.
        if (auto* box = dynamic_cast<engine::BoxCollider*>(c.get())) {
            Json& entry = component_entry(*node, "BoxCollider");
            entry["size"] = vec_json(box->size());
            entry["center"] = vec_json(box->center());
        } else {
            component_entry(*node, c->type_name());
        }
    }
}

} // namespace

// Accepts the two plain names, or the prefix followed by a full vector: "UpdateLinearVector=1,0,0"
// passes and "UpdateLinearVector=1,0" does not.
bool valid_authoring_operation(const std::string& op) {
    if (op == "ResetItemRotation" || op == "LookAtRotation") return true;
    const std::string prefix = "UpdateLinearVector=";
    engine::Vec3 v;
    return op.rfind(prefix, 0) == 0 && parse_vector(op.substr(prefix.size()), v);
}

int arrange_scene(const std::filesystem::path& assets, const ArrangeRequest& request, std::ostream& out,
                  std::ostream& err) {
    engine::World world;
    // The types have to be registered before the builder meets them in the scene.
    game::register_game_types(world.registry());
    world.scenes().set_assets(assets);
    engine::MemoryStore store;
    world.set_store(&store);
    // Only names the scene folder holds: the name never becomes a path of its own.
    const std::vector<std::string> names = world.scenes().scene_names();
    if (std::find(names.begin(), names.end(), request.scene) == names.end()) {
        err << "arrange: there is no scene \"" << request.scene << "\" in " << (assets / "scenes").string()
            << '\n';
        return 1;
    }
    const std::filesystem::path file = assets / "scenes" / (request.scene + ".json");
    Json doc;
    try {
        std::ifstream in(file);
        doc = Json::parse(in);
    } catch (const std::exception& e) {
        err << "arrange: " << file.string() << ": " << e.what() << '\n';
        return 1;
    }
    engine::SceneBuilder builder(world.registry(), world.scenes().templates(), file.string());
    // The builder gets its own copy in the unordered JSON type, while doc keeps the file's key
    // order for writing back.
    auto roots = builder.build_scene(nlohmann::json::parse(doc.dump()));
    // A scene that builds with errors is not arranged, and its file is not touched.
    if (!builder.errors().empty()) {
        for (const auto& e : builder.errors())
            err << e << '\n';
        return 1;
    }
    // The objects must be in the world before the search for editors, which starts from the
    // world's roots.
    world.attach_roots(std::move(roots));

    std::vector<game::SelectorEditor*> editors;
    for (const auto& root : world.roots())
        collect(*root, editors);
    if (editors.empty()) {
        err << "arrange: " << request.scene << " has no carousel (no SelectorEditor)\n";
        return 1;
    }
    for (game::SelectorEditor* editor : editors) {
        engine::GameObject& carousel = editor->game_object();
        // The components each item and its direct children had before the pass; save_added
        // compares against this to find what is new. Deeper descendants are not recorded, nor are
        // they saved below.
        std::map<engine::GameObject*, std::set<const engine::Component*>> before;
        for (const auto& item : carousel.children()) {
            before[item.get()] = {};
            for (const auto& c : item->components())
                before[item.get()].insert(c.get());
            for (const auto& part : item->children())
                for (const auto& c : part->components())
                    before[part.get()].insert(c.get());
        }
        // Has to follow the snapshot, or the components it adds would count as old ones. The
        // requested operations then work on the arranged items, in the order given.
        editor->layout_pass();
        for (const auto& op : request.operations)
            apply(*editor, op);

        Json* node = node_at(doc, carousel);
        // Returning here drops the changes made for earlier carousels too, since they exist only
        // in doc so far.
        if (!node) {
            err << "arrange: " << carousel.path() << " comes from a template and cannot be saved\n";
            return 1;
        }
        Json& layout = component_entry(*node, "SelectorEditor");
        // Rebuilt from the editor's list after the pass, with each item written as its path in the
        // world.
        Json items = Json::array();
        for (const auto& item : editor->Items)
            items.push_back(item->game_object().path());
        layout["Items"] = items;
        layout["LinearVector"] = vec_json(editor->LinearVector);
        for (const auto& item : carousel.children()) {
            // An item that comes from inside a template has no entry of its own, so its pose is
            // skipped.
            if (Json* entry = node_at(doc, *item)) write_pose(*entry, item->transform());
            save_added(doc, *item, before[item.get()], err);
            for (const auto& part : item->children())
                save_added(doc, *part, before[part.get()], err);
        }
        // The camera is optional, and its pose is saved as well when the file has an entry for it.
        if (engine::Camera* camera = editor->MenuCamera.try_get())
            if (Json* entry = node_at(doc, camera->game_object())) write_pose(*entry, camera->transform());
        out << "arranged " << carousel.path() << ": " << carousel.child_count() << " items, "
            << (editor->circular() ? "circle" : "line") << " of radius "
            << engine::format_number(editor->Radius) << '\n';
    }
    // Truncates the old file, so the document must be complete by now.
    std::ofstream writer(file, std::ios::trunc);
    writer << styled_json(doc);
    if (!writer) {
        err << "arrange: cannot write " << file.string() << '\n';
        return 1;
    }
    out << "wrote " << file.string() << '\n';
    return 0;
}

} // namespace app
