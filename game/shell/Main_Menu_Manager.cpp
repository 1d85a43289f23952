/*
 * Answers the main menu's buttons: Play shows the loading panel and starts the routine that loads
 * the character selection, and the other three open a link from the build settings. Each of them
 * also plays the button sound.
 */
#include "game/shell/Main_Menu_Manager.h"

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/services/Services.h"
#include "game/shell/LoadingScreen.h"

namespace game {

void Main_Menu_Manager::on_start() {
    // The wait before the load runs in scaled time, so a time scale of 0 would hold it up.
    time().set_scale(1.0f);
}

void Main_Menu_Manager::Play() {
    loading->set_active(true);
    start_routine(LoadNewScene("Character_Selection"), "LoadNewScene");
    ButtonSound->play();
}

void Main_Menu_Manager::RateUs() {
    open_store_link(&engine::BuildSettings::rate_us_link);
    ButtonSound->play();
}

void Main_Menu_Manager::OTHERGAME() {
    open_store_link(&engine::BuildSettings::other_game_link);
    ButtonSound->play();
}

void Main_Menu_Manager::MoreGames() {
    open_store_link(&engine::BuildSettings::more_games_link);
    ButtonSound->play();
}

// Taking a pointer to member lets the three link buttons share one path, with the setting read at
// the click.
void Main_Menu_Manager::open_store_link(std::string engine::BuildSettings::*link) {
    services().links().open(services().settings().*link);
}

// The panel is already up: Play switched it on before starting this.
engine::Routine Main_Menu_Manager::LoadNewScene(std::string sceneName) {
    // The values follow LoadingScreen's field order: the panel is not activated again, the wait is
    // 1 second instead of the default 1.5, and it stays in scaled time.
    return load_scene_behind({loading, Loading_Slider, loadingText, false, 1.0f}, scenes(),
                             std::move(sceneName));
}

void Main_Menu_Manager::describe(engine::ClassBuilder<Main_Menu_Manager>& c) {
    c.field("ButtonSound", &Main_Menu_Manager::ButtonSound)
        .field("loading", &Main_Menu_Manager::loading)
        .field("loadingText", &Main_Menu_Manager::loadingText)
        .field("Loading_Slider", &Main_Menu_Manager::Loading_Slider)
        .operation("Play", &Main_Menu_Manager::Play)
        .operation("RateUs", &Main_Menu_Manager::RateUs)
        .operation("OTHERGAME", &Main_Menu_Manager::OTHERGAME)
        .operation("MoreGames", &Main_Menu_Manager::MoreGames)
        .routine("LoadNewScene", &Main_Menu_Manager::LoadNewScene);
}

} // namespace game
