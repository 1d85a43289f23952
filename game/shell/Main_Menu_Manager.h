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

// The main menu: Play leads on to the character selection behind the loading panel; the other
// buttons open the build's store links.
class Main_Menu_Manager : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> ButtonSound;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Slider> Loading_Slider;

    void on_start() override;
    void Play();
    void RateUs();
    void OTHERGAME();
    void MoreGames();
    engine::Routine LoadNewScene(std::string sceneName);
    static void describe(engine::ClassBuilder<Main_Menu_Manager>& c);

private:
    void open_store_link(std::string engine::BuildSettings::*link);
};

} // namespace game
