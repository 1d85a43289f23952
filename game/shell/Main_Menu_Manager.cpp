/*
 * Handles the main menu's buttons. Play covers the menu with the loading panel and starts a
 * routine that hands over to the shared load_scene_behind; the three store buttons differ only in
 * which build setting they pass to open_store_link. Quitting takes two steps: Ask_Quit shows the
 * panel, then Stay hides it or Quit asks the screen to close.
 */
#include "game/shell/Main_Menu_Manager.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "game/shell/LoadingScreen.h"

namespace game {

namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kCanClose = false;
#else
constexpr bool kCanClose = true;
#endif

} // namespace

void Main_Menu_Manager::on_start() {
    // The load that Play starts waits in scaled time, so a time scale left at 0 would keep that
    // wait from ever ending.
    time().set_scale(1.0f);
    if (!kCanClose) Quit_Button->set_active(false);
}

void Main_Menu_Manager::Play() {
    // Shown before the routine starts, since LoadNewScene tells the shared routine not to switch
    // the panel on itself.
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

void Main_Menu_Manager::Ask_Quit() {
    Quit_Panel->set_active(true);
}

void Main_Menu_Manager::Stay() {
    Quit_Panel->set_active(false);
}

void Main_Menu_Manager::Quit() {
    services().screen().request_close();
}

// The pointer to member lets each button name its setting without reading it; the string is
// fetched from the current settings only when the button is used.
void Main_Menu_Manager::open_store_link(std::string engine::BuildSettings::*link) {
    services().links().open(services().settings().*link);
}

// The panel is already up: Play switched it on before starting this.
engine::Routine Main_Menu_Manager::LoadNewScene(std::string sceneName) {
    // The braces fill LoadingScreen by position, so reordering its fields would break this call.
    // The first wait is 1 second instead of the default 1.5, and it stays in scaled time because
    // the last field is left out.
    return load_scene_behind({loading, Loading_Slider, loadingText, false, 1.0f}, scenes(),
                             std::move(sceneName));
}

void Main_Menu_Manager::describe(engine::ClassBuilder<Main_Menu_Manager>& c) {
    c.field("ButtonSound", &Main_Menu_Manager::ButtonSound)
        .field("loading", &Main_Menu_Manager::loading)
        .field("loadingText", &Main_Menu_Manager::loadingText)
        .field("Loading_Slider", &Main_Menu_Manager::Loading_Slider)
        .field("Quit_Button", &Main_Menu_Manager::Quit_Button)
        .field("Quit_Panel", &Main_Menu_Manager::Quit_Panel)
        .operation("Play", &Main_Menu_Manager::Play)
        .operation("RateUs", &Main_Menu_Manager::RateUs)
        .operation("OTHERGAME", &Main_Menu_Manager::OTHERGAME)
        .operation("MoreGames", &Main_Menu_Manager::MoreGames)
        .operation("Ask_Quit", &Main_Menu_Manager::Ask_Quit)
        .operation("Stay", &Main_Menu_Manager::Stay)
        .operation("Quit", &Main_Menu_Manager::Quit)
        .routine("LoadNewScene", &Main_Menu_Manager::LoadNewScene);
}

} // namespace game
