/*
 * Keeps one character's lock and skin state and applies it to the item's renderer. The lock is
 * opened from the store, under the object's name, while the skin is an index into Materials that
 * starts at -1, meaning none taken up yet. Skin steps move the index and then show it; wear_lock
 * changes only the material, so the index survives until reveal_if_unlocked shows the skin again.
 */
#include "game/selection/ItemsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/store/Store.h"
#include "game/shell/ProgressKeys.h"

namespace game {

namespace {
// The search goes one level deep: a component on a grandchild is not found.
template <class C> C* first_on_item(const engine::GameObject& item) {
    for (const auto& child : item.children())
        if (C* c = child->get_component<C>()) return c;
    return item.get_component<C>();
}
} // namespace

void ItemsManager::on_start() {
    Unlock_Checker();
}

// The flag is only ever cleared here, so an item set up as unlocked stays open without a stored
// unlock.
void ItemsManager::Unlock_Checker() {
    if (progress::character_unlocked(store(), game_object().name())) Locked = false;
}

engine::Renderer* ItemsManager::ItemMesh() const {
    return first_on_item<engine::Renderer>(game_object());
}

engine::Vec3 ItemsManager::BoundingBox() const {
    const engine::Collider* collider = first_on_item<engine::Collider>(game_object());
    return collider ? collider->world_bounds().size : engine::Vec3(0.0f);
}

void ItemsManager::SetNewMaterial(bool up) {
    const int n = static_cast<int>(Materials.size());
    // Also protects the remainders below from dividing by zero.
    if (n < 1) return;
    if (up) {
        // The first step up takes -1 to skin 0, and with three skins the step from 2 returns to 0.
        materialSelected = (materialSelected + 1) % n;
    } else {
        // With three skins, 0 becomes 3 and then steps down to 2.
        if (materialSelected == 0) materialSelected = n;
        materialSelected = (materialSelected - 1) % n;
    }
    // Stepping down before any skin was chosen gives -2 with three or more skins: wrap it like any
    // other step, to skin n - 2.
    if (materialSelected < 0) materialSelected += n;
    show_skin();
}

// Locked is not consulted, so callers decide whether a skin may replace the lock material.
void ItemsManager::show_skin() {
    if (engine::Renderer* renderer = ItemMesh())
        renderer->set_shared_material(engine::at(Materials, materialSelected));
    else
        log().write("No Renderer Found");
}

void ItemsManager::take_chosen_skin() {
    if (Materials.empty()) return;
    materialSelected =
        progress::chosen_skin(store(), log(), game_object().name(), static_cast<int>(Materials.size()));
    // A locked item still remembers the index, ready for the moment it is unlocked.
    if (!Locked) show_skin();
}

void ItemsManager::wear_lock(const std::shared_ptr<engine::Material>& lock) {
    if (!lock) return;
    if (engine::Renderer* renderer = ItemMesh()) renderer->set_shared_material(lock);
}

// A record whose skin was never taken up steps to skin 0, as a fresh one does.
void ItemsManager::reveal_if_unlocked(bool was_locked) {
    if (!was_locked || Locked) return;
    if (materialSelected < 0 || Materials.empty())
        SetNewMaterial(true);
    else
        show_skin();
}

void ItemsManager::DestroyItem() {
    world().destroy(game_object());
}

void ItemsManager::describe(engine::ClassBuilder<ItemsManager>& c) {
    c.field("Materials", &ItemsManager::Materials)
        .field("Locked", &ItemsManager::Locked)
        .field("ItemData", &ItemsManager::ItemData)
        .field("AvailableAtLvl", &ItemsManager::AvailableAtLvl)
        .field("value", &ItemsManager::value)
        .field("CustomAnimation", &ItemsManager::CustomAnimation)
        .operation("Unlock_Checker", &ItemsManager::Unlock_Checker)
        .operation("SetNewMaterial", &ItemsManager::SetNewMaterial)
        .operation("DestroyItem", &ItemsManager::DestroyItem);
}

} // namespace game
