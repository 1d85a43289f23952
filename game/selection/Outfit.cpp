/*
 * Dresses a multi-part model to match the single material its ItemsManager record sets. The
 * record's own renderer is hidden but still carries that material, and late_update compares it
 * with the last one worn, calling dress only on a change.
 */
#include "game/selection/Outfit.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/media/Renderer.h"
#include "game/selection/ItemsManager.h"
#include "game/selection/ModelParts.h"

namespace game {

void Outfit::on_start() {
    engine::Renderer* skin = game_object().require_component<ItemsManager>().ItemMesh();
    if (!skin) throw engine::EngineError(game_object().path() + " has no renderer to carry its skin");
    skin->set_enabled(false);
    skin_ = engine::ref_to(skin);
    engine::GameObject& model = descendant(game_object(), Model);
    const std::shared_ptr<engine::Material> shirt = shirt_material(model, Shirt);
    // Original materials are saved before the first dressing replaces them. A part counts as shirt
    // only if it shares the very same material object.
    for (engine::Renderer* r : model_renderers(model))
        parts_.push_back({engine::ref_to(r), r->shared_material(), r->shared_material() == shirt});
    late_update();
}

// The record changes its renderer's material at any moment (a purchase, a skin step, a reset);
// the model catches up in the same frame, before it is drawn.
void Outfit::late_update() {
    if (!skin_) return;
    const std::shared_ptr<engine::Material>& skin = skin_->shared_material();
    if (skin == worn_) return;
    worn_ = skin;
    dress(skin);
}

void Outfit::dress(const std::shared_ptr<engine::Material>& skin) {
    // The lock material covers every part; otherwise shirt parts take the skin, and the others, or
    // all parts when the skin is null, return to their own.
    const bool locked = Lock && skin == Lock;
    for (Part& part : parts_) {
        engine::Renderer* r = part.renderer.try_get();
        if (!r) continue;
        if (locked)
            r->set_shared_material(Lock);
        else
            r->set_shared_material(part.shirt && skin ? skin : part.own);
    }
}

void Outfit::describe(engine::ClassBuilder<Outfit>& c) {
    c.field("Model", &Outfit::Model).field("Shirt", &Outfit::Shirt).field("Lock", &Outfit::Lock);
}

} // namespace game
