/*
 * Finds the pieces of a character model by walking its object tree, for code that recolours them.
 */
#include "game/selection/ModelParts.h"

#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/media/Renderer.h"

#include <algorithm>

namespace game {

namespace {
void collect(engine::GameObject& object, std::vector<engine::Renderer*>& out) {
    for (engine::Renderer* r : object.get_components<engine::Renderer>())
        out.push_back(r);
    // Each object's own renderers come before those of its children, which gives the parent-first
    // order.
    for (const auto& child : object.children())
        collect(*child, out);
}
} // namespace

engine::GameObject& descendant(engine::GameObject& from, const std::string& path) {
    engine::GameObject* at = &from;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        // Without a further slash, the end is the path's length. For "Hips/Spine" the passes take
        // "Hips" and then "Spine", after which pos is 11, past the length of 10, and the loop
        // ends.
        const std::size_t end = std::min(path.find('/', pos), path.size());
        const std::string name = path.substr(pos, end - pos);
        engine::GameObject* next = at->find_child(name);
        if (!next) throw engine::EngineError(at->path() + " has no child \"" + name + "\"");
        at = next;
        pos = end + 1;
    }
    return *at;
}

std::vector<engine::Renderer*> model_renderers(engine::GameObject& model) {
    std::vector<engine::Renderer*> found;
    collect(model, found);
    return found;
}

std::shared_ptr<engine::Material> shirt_material(engine::GameObject& model, const std::string& shirt_path) {
    return descendant(model, shirt_path).require_component<engine::Renderer>().shared_material();
}

} // namespace game
