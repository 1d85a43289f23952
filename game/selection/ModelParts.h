#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
struct Material;
class Renderer;
} // namespace engine

namespace game {

// The object at `path` ("Hips/Spine/Shape") below `from`; a missing step is an engine error naming it.
engine::GameObject& descendant(engine::GameObject& from, const std::string& path);

// Every renderer of `model` and of all its descendants, in hierarchy order.
std::vector<engine::Renderer*> model_renderers(engine::GameObject& model);

// The material a character model's shirt was made with: that of the renderer at `shirt_path`. Every
// part wearing it is part of the shirt, which a skin recolours.
std::shared_ptr<engine::Material> shirt_material(engine::GameObject& model, const std::string& shirt_path);

} // namespace game
