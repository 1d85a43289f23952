/*
 * Runs the character screen on top of the layout made by SelectorEditor. on_start takes over the
 * step, spacing and camera, switches the layout off and snaps the carousel to the first selection.
 * After that a change of IndexSelected goes through UpdateValues, which wraps it, refreshes labels
 * and buttons and sets pressed; Selector then glides the carousel frame by frame until it arrives
 * and clears pressed. Buying acts on the selected record and calls UpdateValues again. opening_ is
 * set on the way to the level panel and blocks a second opening until Back_To_CharSel.
 */
#include "game/selection/SelectorManager.h"

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/media/Renderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/TweenPlayer.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/UiRect.h"
#include "game/selection/GameManagers.h"
#include "game/selection/ItemsManager.h"
#include "game/selection/SelectorEditor.h"
#include "game/shell/Coins.h"
#include "game/shell/ProgressKeys.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace game {

namespace {

const engine::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Labels are scene content the carousel can browse without; a missing one is simply not written.
void write(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.try_get()) t->text = text;
}

void set_interactable(const engine::Ref<engine::GameObject>& object, bool interactable) {
    object->require_component<engine::Button>().interactable = interactable;
}

// The Euler y angle's distance from `degrees` the short way round, so a glide that comes back to 0
// from 359.99 also lands.
float yaw_gap(float yaw, float degrees) {
    // For 359.99 against 0 the plain difference is 359.99, and 360 minus that gives 0.01, which is
    // the gap returned.
    const float d = std::fmod(
        std::abs(engine::math::repeat_degrees(yaw) - engine::math::repeat_degrees(degrees)), 360.0f);
    return std::min(d, 360.0f - d);
}

} // namespace

std::string requirement_text(int level, int price) {
    return "Available at level " + std::to_string(level) + "    $" + std::to_string(price);
}

void SelectorManager::on_start() {
    circleS = engine::ref_to(&game_object().require_component<SelectorEditor>());
    linear = circleS->LinearVector;
    engine::GameObject& carousel = game_object();
    if (carousel.child_count() > 0) angle = carousel_step(carousel.child_count());
    // Must match the half-Radius spacing of item_target, or a line would stop off its items.
    distance = circleS->Radius * 0.5f;
    cam = circleS->MenuCamera;
    // Left on, the layout pass would keep setting the item and camera positions and undo the
    // framing done by CameraFix.
    circleS->set_enabled(false);
    InitialPosCam = cam->transform().position();
    const int count = static_cast<int>(carousel.child_count());
    // FirstItem counts from 1 and wraps past the end: with seven items, 3 gives index 2 and 8
    // gives index 0.
    IndexSelected = count > 0 ? (FirstItem - 1) % count : 0;
    if (circleS->circular())
        transform().set_rotation(engine::math::euler(0.0f, angle * static_cast<float>(IndexSelected), 0.0f));
    else
        transform().set_position(linear * distance * static_cast<float>(-IndexSelected));
    // The records may start after the carousel: read the store for them now, so the first labels
    // and the lock look already follow it.
    for (const auto& item : circleS->Items) {
        auto& rec = item->game_object().require_component<ItemsManager>();
        rec.Unlock_Checker();
        rec.take_chosen_skin();
        if (rec.Locked) rec.wear_lock(LockMaterial);
    }
    if (!find_labels()) log().write("TextGUI not found");
    UpdateValues();
    pressed = false; // the carousel already stands where the selection wants it
}

// All five texts have to be present before a reference is replaced, so a failed search changes
// none of them. The name label comes from GlobalVariables, yet TextItemSelected must still exist.
bool SelectorManager::find_labels() {
    const auto label = [this](const char* name) -> engine::Text* {
        engine::GameObject* object = world().find(name);
        return object ? object->get_component<engine::Text>() : nullptr;
    };
    engine::Text* data = label("ItemData");
    engine::Text* coins = label("TotalCoins");
    engine::Text* level = label("TextLevel");
    engine::Text* name = GlobalVariables->Name_Text.try_get();
    if (!label("TextItemSelected") || !data || !coins || !level || !name) return false;
    TextSelectedName = engine::ref_to(name);
    ItemData = engine::ref_to(data);
    TextTotalCoins = engine::ref_to(coins);
    TextLevel = engine::ref_to(level);
    return true;
}

void SelectorManager::on_update() {
    Selector();
    CameraFix();
    const engine::Input& keys = input();
    const bool any = keys.key_went_down(engine::Key::Left) || keys.key_went_down(engine::Key::Right) ||
                     keys.key_went_down(engine::Key::Up) || keys.key_went_down(engine::Key::Down);
    // The hit test walks the widgets, so it runs only in a frame where an arrow key went down. A
    // step taken here starts to glide on the next frame, because Selector has already run.
    if (!any || !arrows_on_top()) return;
    if (keys.key_went_down(engine::Key::Left)) step(-1);
    if (keys.key_went_down(engine::Key::Right)) step(+1);
    if (keys.key_went_down(engine::Key::Up)) step(+1);
    if (keys.key_went_down(engine::Key::Down)) step(-1);
}

// The keys stand in for the on-screen arrows: they turn the carousel only when a tap on the right
// arrow would reach it. Not while the chosen character dances, nor under the level panel, the no-cash
// panel or the consent dialog, where the player cannot see what they would turn.
bool SelectorManager::arrows_on_top() {
    engine::Button& arrow = GlobalVariables->Right->require_component<engine::Button>();
    if (!arrow.can_receive()) return false;
    if (!arrow.game_object().get_component<engine::UiRect>()) return true;
    std::optional<engine::Vec2> centre;
    engine::for_each_widget(world(),
                            [&](engine::GameObject& object, const engine::WidgetPlacement& placement) {
                                if (&object == &arrow.game_object())
                                    centre = placement.apply(placement.rect.center());
                            });
    // The centre stays empty when the walk does not meet the arrow, and that counts as covered.
    // Otherwise the hit at its centre must be the arrow itself.
    return centre && engine::ui_raycast(world(), *centre) == &arrow;
}

void SelectorManager::step(int delta) {
    // May leave the range by one for a moment: with seven items 6 + 1 gives 7 and 0 - 1 gives -1,
    // which UpdateValues turns into 0 and 6.
    IndexSelected += delta;
    UpdateValues();
}

void SelectorManager::UpdateValues() {
    pressed = true;
    const int count = static_cast<int>(circleS->Items.size());
    if (IndexSelected >= count)
        IndexSelected = 0;
    else if (IndexSelected < 0)
        IndexSelected = count - 1;
    const GameManagers& controller = *GlobalVariables;
    // Written before Unlock_Checker, which overwrites it with the word Locked when the character
    // is not unlocked in the store.
    write(TextSelectedName, selected_item().name());
    show_figures();
    Unlock_Checker();
    current = engine::ref_to(&selected_record());
    // The requirement replaces the description only while both conditions hold; a character still
    // locked at a sufficient level shows its own text, with the price left to the price tag.
    if (controller.player_level() < current->AvailableAtLvl && current->Locked)
        write(ItemData, requirement_text(current->AvailableAtLvl, current->value));
    else
        write(ItemData, current->ItemData);
}

// The chip beside Back tells the player's level and the purse they spend from, the same figures the
// requirement line and the purchases go by.
void SelectorManager::show_figures() {
    const GameManagers& controller = *GlobalVariables;
    write(TextLevel, "LVL " + std::to_string(controller.player_level()));
    write(TextTotalCoins, "$" + std::to_string(coins(store())));
}

void SelectorManager::Unlock_Checker() {
    const GameManagers& controller = *GlobalVariables;
    engine::GameObject& price_tag = *controller.Price_Text;
    engine::GameObject* tag_holder = price_tag.parent();
    // The store decides here, by the item's name, not the record's Locked flag; so the name has to
    // stay the one it was unlocked under.
    if (progress::character_unlocked(store(), selected_item().name())) {
        // The label may still be red from a locked neighbour.
        if (engine::Text* name = TextSelectedName.try_get()) name->color = kWhite;
        controller.Select_Btn->set_active(true);
        controller.Purchase_Btn->set_active(false);
        if (tag_holder) tweens().play_backwards(*tag_holder, "Price");
        return;
    }
    controller.Select_Btn->set_active(false);
    controller.Purchase_Btn->set_active(true);
    price_tag.set_active(true);
    if (tag_holder) tweens().restart(*tag_holder, "Price");
    if (engine::Text* name = TextSelectedName.try_get()) {
        name->text = "Locked";
        name->color = kRed;
    }
    price_tag.require_component<engine::Text>().text = std::to_string(selected_record().value);
}

void SelectorManager::Selector() {
    // The glide waits until the pointer is released, but pressed stays set, so it is not lost.
    if (!pressed || input().pointer_held()) return;
    // A frame of 0.02 s at a SelectionSpeed of 5 covers a tenth of what is left; the cap at 1
    // keeps a long frame from overshooting.
    const float factor = std::min(time().delta() * SelectionSpeed, 1.0f);
    if (circleS->circular()) {
        // Turning by the item's own layout angle brings it back to the +x side, where item 0 was
        // laid out: with seven items, index 2 stands at 102 degrees and a yaw of 102 undoes it.
        const float degrees = angle * static_cast<float>(IndexSelected);
        const engine::Quat target = engine::math::euler(0.0f, degrees, 0.0f);
        transform().set_rotation(engine::math::nlerp(transform().rotation(), target, factor));
        // Covering a share of the rest each frame never quite arrives, so a gap under 0.05 degrees
        // is closed in one go and the glide ends.
        if (yaw_gap(transform().euler_angles().y, degrees) < 0.05f) {
            transform().set_rotation(target);
            pressed = false;
        }
        return;
    }
    // The line glides the same way the circle turns: towards where the selection stood at start.
    const engine::Vec3 target = linear * distance * static_cast<float>(-IndexSelected);
    // The target cancels the item's own offset along the line: with linear (1, 0, 0) and distance
    // 1.5, index 2 gives x = -3.
    transform().set_position(engine::math::lerp(transform().position(), target, factor));
    if (glm::length(transform().position() - target) < 0.001f) {
        transform().set_position(target);
        pressed = false;
    }
}

void SelectorManager::CameraFix() {
    if (!FrameCamera) return;
    const float h0 = record(0).BoundingBox().y;
    const float h = current->BoundingBox().y;
    // The first character is the reference: with a height of 2 for it and 1.6 for the selected
    // one, x changes by 0.4 * -1.5 = -0.6. Starting from InitialPosCam, not the current position,
    // keeps the shifts from adding up.
    const engine::Vec3 target{InitialPosCam.x + (h0 - h) * -1.5f, InitialPosCam.y, InitialPosCam.z};
    engine::Transform& view = cam->transform();
    view.set_position(engine::math::lerp(view.position(), target, std::min(time().delta() * 5.0f, 1.0f)));
}

void SelectorManager::Right() {
    step(+1);
    GlobalVariables->play_sound(1);
}

void SelectorManager::Left() {
    step(-1);
    GlobalVariables->play_sound(1);
}

void SelectorManager::Pressed(bool next) {
    step(next ? +1 : -1);
}

// The skin chosen is the one the character wears into the levels, and on the next visit.
void SelectorManager::SwapMaterial(bool up) {
    if (isLocked()) return;
    ItemsManager& rec = selected_record();
    rec.SetNewMaterial(up);
    // A negative index is not stored, so the earlier choice stands.
    if (rec.material_selected() >= 0)
        progress::set_chosen_skin(store(), selected_item().name(), rec.material_selected());
}

bool SelectorManager::isLocked() const {
    return selected_record().Locked;
}

ItemsManager& SelectorManager::record(int index) const {
    return engine::at(circleS->Items, index)->game_object().require_component<ItemsManager>();
}

engine::GameObject& SelectorManager::selected_item() const {
    return engine::at(circleS->Items, IndexSelected)->game_object();
}

void SelectorManager::Purchase_Player() {
    ItemsManager& rec = selected_record();
    GameManagers& controller = *GlobalVariables;
    // Paid and unlocked in one commit: a crash between the two must not take the coins and
    // leave the character locked.
    bool bought = false;
    {
        const progress::Together together(store());
        // Locked is tested first, so spend_coins is not reached for a character already owned and
        // takes nothing.
        bought = rec.Locked && spend_coins(store(), rec.value);
        if (bought) progress::unlock_character(store(), selected_item().name());
    }
    if (bought) {
        // The block above has ended by now, so the refresh follows the purchase. UpdateValues
        // comes last because its texts and buttons depend on both the record and the store.
        rec.Unlock_Checker();
        rec.reveal_if_unlocked(true);
        controller.Update_Coins();
        UpdateValues();
        controller.play_sound(0);
        return;
    }
    write(ItemData, "Not enough coins");
    controller.no_Cash_Panel->set_active(true);
    tweens().restart(*controller.no_Cash_Panel, "No_Cash");
    controller.play_sound(2);
}

void SelectorManager::Free_Cash() {
    add_stored_coins(*this, 100);
    GlobalVariables->Update_Coins();
    GlobalVariables->play_sound(1);
}

void SelectorManager::set_browsing(bool interactable) {
    const GameManagers& controller = *GlobalVariables;
    // Right is also the button arrows_on_top asks, so switching it off stops the arrow keys too.
    for (const auto* button : {&controller.Select_Btn, &controller.Right, &controller.Left, &controller.Back})
        set_interactable(*button, interactable);
}

void SelectorManager::Select_Btn() {
    if (opening_) return;
    // Stored as a position in the carousel, so a change in the order of the items changes which
    // character it points to.
    progress::set_selected_player(store(), IndexSelected);
    if (auto* animator = selected_item().get_component<engine::Animator>())
        animator->cross_fade("Dance", 0.0f);
    open_levels();
    GlobalVariables->play_sound(0);
}

// One opening at a time: a LEVELS tap while the chosen character dances would otherwise bring the
// panel in a second time over the first.
void SelectorManager::open_levels() {
    // Cleared only by Back_To_CharSel, so Select_Btn and Back_Btn do nothing until then.
    opening_ = true;
    set_browsing(false);
    start_routine("Level_Sel");
}

engine::Routine SelectorManager::Level_Sel() {
    // Leaves the dance time to be seen; after Back_Btn, which starts no dance, the wait is the
    // same.
    co_await engine::wait_seconds(1.5f);
    engine::GameObject& screen = *GlobalVariables->Level_Selection;
    screen.set_active(true);
    tweens().restart(screen, "Level_Sel");
}

void SelectorManager::Back_Btn() {
    if (opening_) return;
    GlobalVariables->play_sound(0);
    open_levels();
    GlobalVariables->play_sound(1);
}

void SelectorManager::Back_To_CharSel() {
    GameManagers& controller = *GlobalVariables;
    opening_ = false;
    stop_dance();
    set_browsing(true);
    tweens().play_backwards(*controller.Level_Selection, "Level_Sel");
    controller.play_sound(0);
    controller.Main_Cam->set_active(true);
    controller.Char_Sel_Props->set_active(true);
}

// Back on the carousel the chosen character rests again in its controller's first state.
void SelectorManager::stop_dance() {
    auto* animator = selected_item().get_component<engine::Animator>();
    // After Back_Btn there is no dance to end, and the animation is then left alone.
    if (!animator || !animator->controller() || animator->current_state() != "Dance") return;
    animator->cross_fade(engine::at(animator->controller()->states, 0).name, 0.2f);
}

// Goes by the controller's Coins and the record's Locked flag, where Purchase_Player goes by the
// stored purse.
void SelectorManager::Purchase() {
    ItemsManager& rec = selected_record();
    GameManagers& controller = *GlobalVariables;
    if (controller.Coins >= rec.value && rec.Locked) {
        rec.Locked = false;
        rec.reveal_if_unlocked(true);
        controller.Purchase(rec.value);
        UpdateValues();
    } else if (controller.Coins < rec.value) {
        write(ItemData, "Not enough coins");
    } else {
        write(ItemData, "Already Owned");
    }
}

void SelectorManager::ResetPurchase() {
    GameManagers& controller = *GlobalVariables;
    // Runs before the loop, so the levels below are compared with whatever player level the reset
    // leaves.
    controller.ResetPurshase();
    for (const auto& child : game_object().children()) {
        auto& rec = child->require_component<ItemsManager>();
        // Only characters above the player's level are locked again: at level 3 one available from
        // 5 is, while one available from 3 keeps its state.
        if (controller.player_level() < rec.AvailableAtLvl) {
            if (engine::Renderer* mesh = rec.ItemMesh()) mesh->set_shared_material(LockMaterial);
            rec.Locked = true;
        }
    }
    UpdateValues();
}

void SelectorManager::Select() {
    if (isLocked()) {
        write(ItemData, "Unlock first");
        return;
    }
    GameManagers& controller = *GlobalVariables;
    engine::GameObject& item = selected_item();
    controller.ItemSelected = engine::ref_to(&item.transform());
    controller.SelectedCharacter(&item.transform());
    game_object().set_active(false);
    if (engine::GameObject* canvas = world().find("CanvasSelector")) canvas->set_active(false);
    Menu->game_object().set_active(true);
}

// The values on_start works out, such as the angle, the spacing and the camera's start position,
// are not listed. The Dance name must match the state Select_Btn fades to and stop_dance tests
// for.
void SelectorManager::describe(engine::ClassBuilder<SelectorManager>& c) {
    c.field("GlobalVariables", &SelectorManager::GlobalVariables)
        .field("Menu", &SelectorManager::Menu)
        .field("Onclick", &SelectorManager::Onclick)
        .field("SelectionSpeed", &SelectorManager::SelectionSpeed)
        .field("DragSpeed", &SelectorManager::DragSpeed)
        .field("RotationItem", &SelectorManager::RotationItem)
        .field("FirstItem", &SelectorManager::FirstItem)
        .field("LockMaterial", &SelectorManager::LockMaterial)
        .field("FrameCamera", &SelectorManager::FrameCamera)
        .field("RotateItem", &SelectorManager::RotateItem)
        .field("RotationVector", &SelectorManager::RotationVector)
        .field("AnimToPlay", &SelectorManager::AnimToPlay)
        .field("IndexSelected", &SelectorManager::IndexSelected)
        .field("TextSelectedName", &SelectorManager::TextSelectedName)
        .field("ItemData", &SelectorManager::ItemData)
        .field("TextLevel", &SelectorManager::TextLevel)
        .field("TextTotalCoins", &SelectorManager::TextTotalCoins)
        .field("current", &SelectorManager::current)
        .operation("UpdateValues", &SelectorManager::UpdateValues)
        .operation("Unlock_Checker", &SelectorManager::Unlock_Checker)
        .operation("Right", &SelectorManager::Right)
        .operation("Left", &SelectorManager::Left)
        .operation("Pressed", &SelectorManager::Pressed)
        .operation("SwapMaterial", &SelectorManager::SwapMaterial)
        .operation("Purchase_Player", &SelectorManager::Purchase_Player)
        .operation("Free_Cash", &SelectorManager::Free_Cash)
        .operation("Select_Btn", &SelectorManager::Select_Btn)
        .operation("Back_Btn", &SelectorManager::Back_Btn)
        .operation("Back_To_CharSel", &SelectorManager::Back_To_CharSel)
        .operation("Purchase", &SelectorManager::Purchase)
        .operation("ResetPurchase", &SelectorManager::ResetPurchase)
        .operation("Select", &SelectorManager::Select)
        .routine("Level_Sel", &SelectorManager::Level_Sel)
        .plays_if_animated("Items", {"Dance"});
}

} // namespace game
