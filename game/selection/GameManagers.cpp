#include "game/selection/GameManagers.h"

#include "engine/io/SceneManager.h"
#include "engine/reflect/ClassBuilder.h"
#include "game/shell/LoadingScreen.h"

namespace game {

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
    return load_scene_behind({loading, Loading_Slider, loadingText, true, 1.5f}, scenes(),
                             std::move(sceneName));
}

void GameManagers::describe(engine::ClassBuilder<GameManagers>& c) {
    c.field("loading", &GameManagers::loading)
        .field("Loading_Slider", &GameManagers::Loading_Slider)
        .field("loadingText", &GameManagers::loadingText)
        .operation("Back_Btn", &GameManagers::Back_Btn)
        .operation("Scene_To_Load", &GameManagers::Scene_To_Load)
        .operation("ChangeToScene", &GameManagers::ChangeToScene)
        .routine("LoadNewScene", &GameManagers::LoadNewScene);
}

} // namespace game
