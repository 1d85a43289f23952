#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

// The character-selection scene's controller. For now it holds the scene changes: back to the
// menu, on to a named scene behind the loading panel, or straight to a named scene; buying and
// choosing characters join it with the carousel.
class GameManagers : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::Slider> Loading_Slider;
    engine::Ref<engine::Text> loadingText;

    void Back_Btn();
    void Scene_To_Load(std::string Scene_Name);
    void ChangeToScene(const std::string& SceneName);
    engine::Routine LoadNewScene(std::string sceneName);
    static void describe(engine::ClassBuilder<GameManagers>& c);
};

} // namespace game
