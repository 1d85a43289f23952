#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/math/Math.h"
#include "engine/media/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Renderer;
}

namespace game {

// The record of one character on the carousel: its skins, lock, price, level requirement and
// description. The character's identity is its object's name, which is also its unlock key.
class ItemsManager : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Material>> Materials;
    bool Locked = false;
    std::string ItemData;
    int AvailableAtLvl = 0;
    int value = 0;
    std::string CustomAnimation;

    void on_start() override;
    void Unlock_Checker();
    // The first direct child with a renderer, else the item's own renderer, else nullptr.
    engine::Renderer* ItemMesh() const;
    // The world size of the first collider found the same way; zero without one.
    engine::Vec3 BoundingBox() const;
    void SetNewMaterial(bool up);
    void DestroyItem();

    // The carousel dresses a locked item in its lock material; once unlocked it wears its chosen skin.
    void wear_lock(const std::shared_ptr<engine::Material>& lock);
    void reveal_if_unlocked(bool was_locked);
    // Takes up the skin the player chose for this character in an earlier visit (skin 0 until one
    // was chosen) and shows it unless the item is locked, so that a skin step starts from what the
    // player sees.
    void take_chosen_skin();
    int material_selected() const { return materialSelected; }
    static void describe(engine::ClassBuilder<ItemsManager>& c);

private:
    void show_skin();

    int materialSelected = -1;
};

} // namespace game
