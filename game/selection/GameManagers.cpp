/*
 * Runs the character-selection scene around two separate coin figures: the stored balance, which
 * Add_Cash raises and Update_Coins puts on the label, and the Coins and CoinsSpent fields, which
 * Purchase and ResetPurshase change without touching the store. The character on display is a
 * clone kept as a child of this object, and SelectedCharacter replaces it. Unlocks go to the store
 * first, and the carousel is told to refresh afterwards. Scene changes run behind the loading
 * panel, except ChangeToScene, which asks for the scene at once.
 */
#include "game/selection/GameManagers.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Renderer.h"
#include "engine/store/Store.h"
#include "game/selection/ItemsManager.h"
#include "game/selection/Level_Selection.h"
#include "game/selection/SelectorManager.h"
#include "game/shell/Coins.h"
#include "game/shell/LoadingScreen.h"
#include "game/shell/ProgressKeys.h"

namespace game {

// Credits saturate at the top of the range; spending is only ever done with the balance checked.
void add_stored_coins(engine::Behaviour& owner, int delta) {
    // Only the stored balance changes here, so a caller that wants the label to follow must call
    // Update_Coins afterwards, as Add_Cash does.
    credit_coins(owner.store(), delta);
}

// The first entry of Players is unlocked on every start, so there is a character to play even with
// an empty store. An object placed under this one in the scene serves as the first display and is
// replaced by a clone of itself.
void GameManagers::on_start() {
    progress::unlock_character(store(), engine::at(Players, 0)->name());
    Update_Coins();
    if (game_object().child_count() > 0) SelectedCharacter(&game_object().child(0).transform());
}

// The label takes the stored balance, not the Coins field. The carousel is optional here: without
// one, only the label is updated.
void GameManagers::Update_Coins() {
    Coins_Text->require_component<engine::Text>().text = std::to_string(coins(store()));
    if (SelectorManager* carousel = Manager.try_get()) carousel->show_figures();
}

// With Level at 1 and a stored unlocked level of 2, the player's level is 3.
int GameManagers::player_level() const {
    return Level + progress::unlocked_level(store(), log());
}

void GameManagers::SelectedCharacter(engine::Transform* item) {
    engine::GameObject& self = game_object();
    // The copy is made before the old display goes, so showing the display itself again still has
    // an original to copy from.
    engine::GameObject* previous = self.child_count() > 0 ? &self.child(0) : nullptr;
    // The clone becomes a child of this object, which is why the previous child was looked up
    // first. Both the old display and the new one must carry an ItemsManager.
    engine::GameObject& shown = world().clone(item->game_object(), &self);
    if (previous) previous->require_component<ItemsManager>().DestroyItem();
    // This points at the clone on display, not at the item passed in.
    ItemSelected = engine::ref_to(&shown.transform());
    engine::Transform& t = shown.transform();
    t.set_position(PosInMainScreen->position());
    t.set_rotation(PosInMainScreen->rotation());
    const engine::Renderer* mesh = shown.require_component<ItemsManager>().ItemMesh();
    const engine::Vec3 centre = mesh ? mesh->world_bounds().center : t.position();
    // Moves the model so that its visible centre, not its pivot, sits on the anchor. The bounds
    // are read after placing and turning it, as both affect them. With the anchor at height 0 and
    // the centre measured at 1, the pivot goes to -1 and the centre lands on 0.
    if (t.position() != centre) t.set_position(PosInMainScreen->position() + (t.position() - centre));
}

void GameManagers::Children(bool state) {
    if (game_object().child_count() > 0) game_object().child(0).set_active(state);
}

// A price equal to the balance is accepted and leaves 0; a higher one changes nothing, and the
// caller gets no sign of the refusal. With 100 coins, a purchase of 30 leaves Coins at 70 and
// CoinsSpent at 30.
void GameManagers::Purchase(int amount) {
    if (Coins - amount < 0) return;
    Coins -= amount;
    CoinsSpent += amount;
}

void GameManagers::ResetPurshase() {
    Coins += CoinsSpent;
    // Clearing the total keeps a second reset from paying the same coins back again.
    CoinsSpent = 0;
}

void GameManagers::Add_Cash() {
    add_stored_coins(*this, 200);
    Update_Coins();
}

void GameManagers::No_Cash_Close() {
    start_routine(No_Cash_Hide(), "No_Cash_Hide");
}

engine::Routine GameManagers::No_Cash_Hide() {
    co_await engine::wait_seconds(1.5f);
    no_Cash_Panel->set_active(false);
}

void GameManagers::RateUs() {
    play_sound(0);
}

// Opening levels raises the player's level, which the chip and the requirement lines show.
void GameManagers::Unlock_All_Levels() {
    Level_Manager->Unlock_All_Levels();
    Manager->UpdateValues();
}

void GameManagers::Unlock_All_Character() {
    for (const auto& player : Players) {
        progress::unlock_character(store(), player->name());
        auto& rec = player->require_component<ItemsManager>();
        // Read before Unlock_Checker clears the flag, since reveal_if_unlocked needs to know
        // whether the item was locked until now. The unlock is already stored at this point
        // because Unlock_Checker decides from the store.
        const bool was_locked = rec.Locked;
        rec.Unlock_Checker();
        rec.reveal_if_unlocked(was_locked);
    }
    Manager->UpdateValues();
}

void GameManagers::Back_Btn() {
    start_routine(LoadNewScene("Main_Menu"), "LoadNewScene");
}

void GameManagers::Scene_To_Load(std::string Scene_Name) {
    start_routine(LoadNewScene(std::move(Scene_Name)), "LoadNewScene");
}

void GameManagers::ChangeToScene(const std::string& SceneName) {
    scenes().load(SceneName);
}

// This owner switches its own panel on.
engine::Routine GameManagers::LoadNewScene(std::string sceneName) {
    // Nothing is awaited here, so this is an ordinary function that hands on the routine made by
    // load_scene_behind.
    return load_scene_behind({loading, Loading_Slider, loadingText, true, 1.5f}, scenes(),
                             std::move(sceneName));
}

void GameManagers::play_sound(int index) {
    engine::at(Sounds, index)->play();
}

void GameManagers::describe(engine::ClassBuilder<GameManagers>& c) {
    c.field("Level", &GameManagers::Level)
        .field("PosInMainScreen", &GameManagers::PosInMainScreen)
        .field("Coins", &GameManagers::Coins)
        .field("CoinsSpent", &GameManagers::CoinsSpent)
        .field("ItemSelected", &GameManagers::ItemSelected)
        .field("TurnTable", &GameManagers::TurnTable)
        .field("Speed", &GameManagers::Speed)
        .field("Players", &GameManagers::Players)
        .field("Manager", &GameManagers::Manager)
        .field("Char_Sel_Props", &GameManagers::Char_Sel_Props)
        .field("Select_Btn", &GameManagers::Select_Btn)
        .field("Level_Sel_Bg", &GameManagers::Level_Sel_Bg)
        .field("Purchase_Btn", &GameManagers::Purchase_Btn)
        .field("Price_Text", &GameManagers::Price_Text)
        .field("Coins_Text", &GameManagers::Coins_Text)
        .field("Left", &GameManagers::Left)
        .field("Right", &GameManagers::Right)
        .field("Back", &GameManagers::Back)
        .field("Level_Selection", &GameManagers::Level_Selection)
        .field("Main_Cam", &GameManagers::Main_Cam)
        .field("loading", &GameManagers::loading)
        .field("no_Cash_Panel", &GameManagers::no_Cash_Panel)
        .field("Sounds", &GameManagers::Sounds)
        .field("Loading_Slider", &GameManagers::Loading_Slider)
        .field("loadingText", &GameManagers::loadingText)
        .field("Name_Text", &GameManagers::Name_Text)
        .field("Level_Manager", &GameManagers::Level_Manager)
        .operation("Update_Coins", &GameManagers::Update_Coins)
        .operation("SelectedCharacter", &GameManagers::SelectedCharacter)
        .operation("Children", &GameManagers::Children)
        .operation("Purchase", &GameManagers::Purchase)
        .operation("ResetPurshase", &GameManagers::ResetPurshase)
        .operation("Add_Cash", &GameManagers::Add_Cash)
        .operation("No_Cash_Close", &GameManagers::No_Cash_Close)
        .operation("RateUs", &GameManagers::RateUs)
        .operation("Unlock_All_Levels", &GameManagers::Unlock_All_Levels)
        .operation("Unlock_All_Character", &GameManagers::Unlock_All_Character)
        .operation("Back_Btn", &GameManagers::Back_Btn)
        .operation("Scene_To_Load", &GameManagers::Scene_To_Load)
        .operation("ChangeToScene", &GameManagers::ChangeToScene)
        .routine("LoadNewScene", &GameManagers::LoadNewScene)
        .routine("No_Cash_Hide", &GameManagers::No_Cash_Hide);
}

} // namespace game
