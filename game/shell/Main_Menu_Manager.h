#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {
class AudioSource;
class BuildSettings;
} // namespace engine

namespace game {

// The main menu: Play leads on to the character selection behind the loading panel; the store
// buttons open the build's links; Quit asks, on its panel, before it ends the game. A browser tab
// has no window for the game to close, so there the Quit button is not shown.
class Main_Menu_Manager : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> ButtonSound;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Slider> Loading_Slider;
    engine::Ref<engine::GameObject> Quit_Button;
    engine::Ref<engine::GameObject> Quit_Panel;

    void on_start() override;
    void Play();
    void RateUs();
    void OTHERGAME();
    void MoreGames();
    void Ask_Quit();
    void Stay();
    void Quit();
    engine::Routine LoadNewScene(std::string sceneName);
    static void describe(engine::ClassBuilder<Main_Menu_Manager>& c);

private:
    void open_store_link(std::string engine::BuildSettings::*link);
};

} // namespace game
