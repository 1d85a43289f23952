#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

// The level panel: five cards shown one at a time, a lock overlay on each card until its level is
// unlocked, the best stars each level was passed with, arrows, and a select button that stores the
// level and loads the gameplay scene.
class Level_Selection : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Left;
    engine::Ref<engine::GameObject> Right;
    engine::Ref<engine::GameObject> Select_Btn;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::Slider> Loading_Slider;
    engine::Ref<engine::Text> loadingText;
    std::vector<engine::Ref<engine::GameObject>> Levels;
    std::vector<engine::Ref<engine::AudioSource>> Sounds;

    void on_enable() override;
    void Right_Function();
    void Left_Function();
    void Tween_Complete();
    void Select();
    void Unlock_All_Levels();
    void lock_Cherker();
    void Unlock_Checker();
    engine::Routine LoadNewScene(std::string sceneName);

    int card_on_show() const { return i; }
    static void describe(engine::ClassBuilder<Level_Selection>& c);

private:
    // The card's child named "Lock": its lock overlay, found by name so the card's other children
    // may come in any order. A card without one is as open as the stored unlock says.
    engine::GameObject* overlay(int card) const;
    engine::GameObject& card(int index) const { return *engine::at(Levels, index); }
    void show(int index);
    void show_best_stars();
    void set_interactable(const engine::Ref<engine::GameObject>& button, bool interactable);

    int i = 0;
};

} // namespace game
