#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/media/Material.h"
#include "engine/ui/Text.h"
#include "game/selection/SelectorType.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace game {

class GameManagers;
class ItemsManager;
class SelectorEditor;

// The carousel in use: keeps the selected item, turns the carousel so that it faces the menu camera,
// frames the camera to the character's height, fills the labels and shows Select or Purchase; and
// the buying and choosing operations of the character screen.
class SelectorManager : public engine::Behaviour {
public:
    engine::Ref<GameManagers> GlobalVariables;
    engine::Ref<engine::Transform> Menu;
    ActionOnCLick Onclick = ActionOnCLick::ChangeMaterial;
    float SelectionSpeed = 0.0f;
    float DragSpeed = 0.0f;
    float RotationItem = 0.0f;
    int FirstItem = 1;
    std::shared_ptr<engine::Material> LockMaterial;
    bool FrameCamera = false;
    bool RotateItem = false;
    engine::Vec3 RotationVector{0.0f};
    std::string AnimToPlay;

    int IndexSelected = 0;

    void on_start() override;
    void on_update() override;
    void UpdateValues();
    void Unlock_Checker();
    void Selector();
    void CameraFix();
    void Right();
    void Left();
    void Pressed(bool next);
    void SwapMaterial(bool up);

    void Purchase_Player();
    void Free_Cash();
    void Select_Btn();
    void Back_Btn();
    void Back_To_CharSel();
    void Purchase();
    void ResetPurchase();
    void Select();
    engine::Routine Level_Sel();

    // Run-time state the tests and the scenario runner read.
    bool gliding() const { return pressed; }
    float step_angle() const { return angle; }
    engine::Vec3 initial_camera_position() const { return InitialPosCam; }
    ItemsManager* current_record() const { return current.try_get(); }
    bool has_labels() const { return !TextSelectedName.empty(); }
    // Writes the level and coin figures of the chip; safe before the carousel starts.
    void show_figures();
    static void describe(engine::ClassBuilder<SelectorManager>& c);

private:
    bool isLocked() const;
    ItemsManager& record(int index) const;
    ItemsManager& selected_record() const { return record(IndexSelected); }
    engine::GameObject& selected_item() const;
    void step(int delta);
    void set_browsing(bool interactable);
    bool find_labels();
    bool arrows_on_top();
    void open_levels();
    void stop_dance();

    engine::Ref<SelectorEditor> circleS;
    engine::Vec3 linear{0.0f};
    engine::Ref<engine::Text> TextSelectedName;
    engine::Ref<engine::Text> ItemData;
    engine::Ref<engine::Text> TextLevel;
    engine::Ref<engine::Text> TextTotalCoins;
    engine::Ref<engine::Camera> cam;
    bool pressed = false;
    float angle = 0.0f;
    float distance = 0.0f;
    engine::Vec3 InitialPosCam{0.0f};
    engine::Ref<ItemsManager> current;
    bool opening_ = false; // the level panel is coming in or on show
};

// The requirement line of a locked character the player's level does not reach yet.
std::string requirement_text(int level, int price);

} // namespace game
