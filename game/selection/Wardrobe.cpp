/*
 * Looks up the stored skin under the model's own name and puts it on the parts that share the
 * shirt's material, once at start.
 */
#include "game/selection/Wardrobe.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/media/Renderer.h"
#include "engine/store/Store.h"
#include "game/selection/ModelParts.h"
#include "game/shell/ProgressKeys.h"

namespace game {

void Wardrobe::on_start() {
    if (Materials.empty()) return;
    engine::GameObject& model = *Character;
    const int skin = progress::chosen_skin(store(), log(), model.name(), static_cast<int>(Materials.size()));
    const std::shared_ptr<engine::Material>& worn = engine::at(Materials, skin);
    // Taken before the loop and held by value, since the loop may repaint the very part it was
    // read from.
    const std::shared_ptr<engine::Material> shirt = shirt_material(model, Shirt);
    for (engine::Renderer* part : model_renderers(model))
        if (part->shared_material() == shirt) part->set_shared_material(worn);
}

void Wardrobe::describe(engine::ClassBuilder<Wardrobe>& c) {
    c.field("Character", &Wardrobe::Character)
        .field("Materials", &Wardrobe::Materials)
        .field("Shirt", &Wardrobe::Shirt);
}

} // namespace game
