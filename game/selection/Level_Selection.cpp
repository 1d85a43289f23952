/*
 * Drives the level panel from one index, i, which names both the card on show and the level that
 * Select stores. Enabling the panel refreshes locks and stars and returns to the first card. An
 * arrow step swaps cards, restarts the new card's tween and turns the select button off;
 * Tween_Complete then runs Unlock_Checker, which turns it back on if that level is open.
 */
#include "game/selection/Level_Selection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/AudioSource.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/TweenPlayer.h"
#include "game/selection/Levels_Data.h"
#include "game/shell/LoadingScreen.h"
#include "game/shell/ProgressKeys.h"

namespace game {

namespace {
// The highest card index, counted from 0, so Levels needs at least five entries.
constexpr int kLastCard = 4;
constexpr const char* kLockName = "Lock";
} // namespace

void Level_Selection::on_enable() {
    lock_Cherker();
    show_best_stars();
    log().write("Unlock value = " + std::to_string(progress::unlocked_level(store(), log())));
    i = 0;
    for (const auto& level : Levels)
        level->set_active(false);
    show(0);
    Left->set_active(false);
    Right->set_active(true);
    // Comes last because it judges the card that show() has just switched on, using the overlays
    // lock_Cherker has already updated.
    Unlock_Checker();
}

void Level_Selection::show(int index) {
    i = index;
    card(i).set_active(true);
    tweens().restart(card(i), "Selected");
}

engine::GameObject* Level_Selection::overlay(int index) const {
    return card(index).find_child(kLockName);
}

// Locks are removed but never put back. The bound is inclusive: a stored value of 0 opens the
// first card, and 2 opens cards 0, 1 and 2.
void Level_Selection::lock_Cherker() {
    const int unlocked = progress::unlocked_level(store(), log());
    for (int k = 0; k <= unlocked; ++k)
        if (engine::GameObject* lock = overlay(k)) lock->set_active(false);
}

void Level_Selection::show_best_stars() {
    // The card index doubles as the level number in the store; a card without a Levels_Data record
    // is passed over.
    for (int k = 0; k <= kLastCard; ++k)
        if (auto* record = card(k).get_component<Levels_Data>())
            record->show_stars(progress::best_stars(store(), log(), k));
}

void Level_Selection::Unlock_Checker() {
    const engine::GameObject* lock = overlay(i);
    // Where a card has an overlay, what the player sees decides, not the stored level.
    const bool open = lock ? !lock->active_in_scene() : i <= progress::unlocked_level(store(), log());
    set_interactable(Select_Btn, open);
}

void Level_Selection::Right_Function() {
    if (i <= kLastCard - 1) {
        Left->set_active(true);
        card(i).set_active(false);
        show(i + 1);
    }
    // Tests the index after the step, so going from card 3 to card 4 hides the right arrow in the
    // same press. On the last card no step is made, but the sound still plays.
    if (i == kLastCard) {
        Right->set_active(false);
        Left->set_active(true);
    }
    set_interactable(Select_Btn, false);
    engine::at(Sounds, 0)->play();
}

void Level_Selection::Left_Function() {
    if (i >= 1) {
        Right->set_active(true);
        card(i).set_active(false);
        show(i - 1);
    }
    // Likewise tested after the step: moving from card 1 to card 0 hides the left arrow at once.
    if (i == 0) {
        Left->set_active(false);
        Right->set_active(true);
    }
    set_interactable(Select_Btn, false);
    engine::at(Sounds, 0)->play();
}

void Level_Selection::Tween_Complete() {
    Unlock_Checker();
}

void Level_Selection::Select() {
    // Turned off before loading starts, so that no further press can change i or begin a second
    // load.
    for (const auto* button : {&Select_Btn, &Left, &Right})
        set_interactable(*button, false);
    progress::set_level(store(), i);
    start_routine(LoadNewScene("Gameplay"), "LoadNewScene");
}

// The open panel follows at once: the cards lose their locks as the select button comes on.
void Level_Selection::Unlock_All_Levels() {
    // The store is written first because lock_Cherker reads the unlocked level back from it.
    progress::open_levels_up_to(store(), kLastCard);
    lock_Cherker();
    Unlock_Checker();
}

// This owner switches its own panel on.
engine::Routine Level_Selection::LoadNewScene(std::string sceneName) {
    return load_scene_behind({loading, Loading_Slider, loadingText, true, 1.5f}, scenes(),
                             std::move(sceneName));
}

void Level_Selection::set_interactable(const engine::Ref<engine::GameObject>& button, bool interactable) {
    // The button object stays active and only stops responding, unlike the arrows, which are
    // hidden with set_active.
    button->require_component<engine::Button>().interactable = interactable;
}

void Level_Selection::describe(engine::ClassBuilder<Level_Selection>& c) {
    c.field("Left", &Level_Selection::Left)
        .field("Right", &Level_Selection::Right)
        .field("Select_Btn", &Level_Selection::Select_Btn)
        .field("loading", &Level_Selection::loading)
        .field("Loading_Slider", &Level_Selection::Loading_Slider)
        .field("loadingText", &Level_Selection::loadingText)
        .field("Levels", &Level_Selection::Levels)
        .field("Sounds", &Level_Selection::Sounds)
        .field("i", &Level_Selection::i)
        .operation("Right_Function", &Level_Selection::Right_Function)
        .operation("Left_Function", &Level_Selection::Left_Function)
        .operation("Tween_Complete", &Level_Selection::Tween_Complete)
        .operation("Select", &Level_Selection::Select)
        .operation("Unlock_All_Levels", &Level_Selection::Unlock_All_Levels)
        .operation("lock_Cherker", &Level_Selection::lock_Cherker)
        .operation("Unlock_Checker", &Level_Selection::Unlock_Checker)
        .routine("LoadNewScene", &Level_Selection::LoadNewScene)
        .switches_off("Levels");
}

} // namespace game
