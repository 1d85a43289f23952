/*
 * Keeps a renderer's material shared until material() first swaps in a copy; setting a shared one
 * again ends that ownership.
 */
#include "engine/media/Renderer.h"

#include "engine/core/ClassBuilder.h"

namespace engine {

void Renderer::set_shared_material(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    owns_material_ = false;
}

Material& Renderer::material() {
    if (!owns_material_) {
        // With no material set, a default one is made, never a null dereference.
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        owns_material_ = true;
    }
    return *material_;
}

void Renderer::describe(ClassBuilder<Renderer>& c) {
    c.field("material", &Renderer::material_).field("cast_shadows", &Renderer::cast_shadows);
}

} // namespace engine
