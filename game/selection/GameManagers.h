#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

class Level_Selection;
class SelectorManager;

// The character-selection scene's controller: the stored coin label, the chosen character's display,
// the in-scene coin balance, the buttons, sounds and panels the carousel drives, and the scene
// changes (back to the menu, on behind the loading panel, or straight to a named scene).
class GameManagers : public engine::Behaviour {
public:
    int Level = 0;
    engine::Ref<engine::Transform> PosInMainScreen;
    int Coins = 0;
    int CoinsSpent = 0;
    engine::Ref<engine::Transform> ItemSelected;
    bool TurnTable = false;
    float Speed = 10.0f;
    std::vector<engine::Ref<engine::GameObject>> Players;
    engine::Ref<SelectorManager> Manager;
    engine::Ref<engine::GameObject> Char_Sel_Props;
    engine::Ref<engine::GameObject> Select_Btn;
    engine::Ref<engine::GameObject> Level_Sel_Bg;
    engine::Ref<engine::GameObject> Purchase_Btn;
    engine::Ref<engine::GameObject> Price_Text;
    engine::Ref<engine::GameObject> Coins_Text;
    engine::Ref<engine::GameObject> Left;
    engine::Ref<engine::GameObject> Right;
    engine::Ref<engine::GameObject> Back;
    engine::Ref<engine::GameObject> Level_Selection;
    engine::Ref<engine::GameObject> Main_Cam;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> no_Cash_Panel;
    std::vector<engine::Ref<engine::AudioSource>> Sounds;
    engine::Ref<engine::Slider> Loading_Slider;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Text> Name_Text;
    engine::Ref<game::Level_Selection> Level_Manager;

    void on_start() override;
    void Update_Coins();
    void SelectedCharacter(engine::Transform* item);
    void Children(bool state);
    void Purchase(int amount);
    void ResetPurshase();
    void Add_Cash();
    void No_Cash_Close();
    engine::Routine No_Cash_Hide();
    void RateUs();
    void Unlock_All_Levels();
    void Unlock_All_Character();
    void Back_Btn();
    void Scene_To_Load(std::string Scene_Name);
    void ChangeToScene(const std::string& SceneName);
    engine::Routine LoadNewScene(std::string sceneName);

    // The player's level: `Level` on a first run, one more for every level opened since.
    int player_level() const;
    // Entry `index` of Sounds, played.
    void play_sound(int index);
    static void describe(engine::ClassBuilder<GameManagers>& c);

private:
    int i = 0;
};

// Adds `delta` to the stored "coins"; every coin change of this scene goes through here.
void add_stored_coins(engine::Behaviour& owner, int delta);

} // namespace game
