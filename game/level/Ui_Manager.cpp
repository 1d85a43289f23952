#include "game/level/Ui_Manager.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/AdService.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "engine/ui/TweenPlayer.h"
#include "game/shell/Coins.h"
#include "game/shell/LoadingScreen.h"
#include "game/shell/ProgressKeys.h"

#include <algorithm>
#include <cctype>

namespace game {

void Ui_Manager::on_start() {
    request_interstitial();
    time().set_scale(1.0f);
}

// Fire and forget: the HUD uses nothing the service returns.
void Ui_Manager::request_interstitial() {
    services().ads().request_interstitial(services().settings().interstitial_ad_unit, "", "");
}

// A pause can come while a tutorial panel holds the game still (a window losing focus pauses it
// too): resuming gives back that stillness rather than running the level on under the panel.
void Ui_Manager::pause_Button() {
    if (!paused_) resume_scale_ = time().scale();
    paused_ = true;
    controls->set_active(false);
    for (const auto& tutorial : Tutorials)
        if (engine::GameObject* panel = tutorial.try_get(); panel && panel->active_self()) {
            panel->set_active(false);
            tutorials_hidden_.push_back(engine::ref_to(panel));
        }
    time().set_scale(0.0f);
}

void Ui_Manager::Resume_Button() {
    controls->set_active(true);
    for (const auto& hidden : tutorials_hidden_)
        if (engine::GameObject* panel = hidden.try_get()) panel->set_active(true);
    tutorials_hidden_.clear();
    time().set_scale(paused_ ? resume_scale_ : 1.0f);
    paused_ = false;
}

void Ui_Manager::Pause_Gameplay(int time) {
    if (time == 1) Behaviour::time().set_scale(1.0f);
    if (time == 0) Behaviour::time().set_scale(0.0f);
}

void Ui_Manager::Exit_Button() {
    leave_for("Main_Menu");
}

void Ui_Manager::Restart_Button() {
    leave_for(scenes().active_scene());
}

void Ui_Manager::Next_Button() {
    const int level = progress::level(store(), log());
    begin_leaving();
    store_next_level(level);
    start_routine("LoadNewScene", std::string("Gameplay"));
}

void Ui_Manager::SkipBtn() {
    unlock_next_level();
    Next_Button();
}

// The reward and the unlock are saved in one commit: a crash between them must not pay the coins
// and leave the level locked.
void Ui_Manager::Unlock_Level() {
    const progress::Together together(store());
    pay_and_unlock();
}

void Ui_Manager::pay_and_unlock() {
    credit_coins(store(), kLevelReward);
    unlock_next_level();
}

void Ui_Manager::ActivityComplete() {
    start_routine("LevelPassed");
}

void Ui_Manager::ActivityFailed() {
    start_routine("LevelFailed");
}

void Ui_Manager::Double_Reward() {
    credit_coins(store(), kDoubleReward);
    Reward_Text->text = kDoubledRewardText;
}

// The panel is already up: each HUD button switched it on before starting this. The wait is in
// unscaled time, so that a cutscene's end or a result routine that would freeze the game inside it
// cannot keep the load from starting.
engine::Routine Ui_Manager::LoadNewScene(std::string sceneName) {
    return load_scene_behind({Loading, Loading_Slider, loadingText, false, 1.5f, true}, scenes(),
                             std::move(sceneName));
}

engine::Routine Ui_Manager::LevelPassed() {
    {
        // The level's card keeps its best stars, saved in the commit of the reward they came with.
        const progress::Together together(store());
        pay_and_unlock();
        progress::keep_best_stars(store(), played_level(), progress::stars(store(), log()));
    }
    controls->set_active(false);
    hide_call();
    for (int i = 0; i < stars_to_show(); ++i)
        engine::at(Stars, i)->set_active(true);
    co_await engine::wait_seconds(kResultDelay);
    if (leaving_) co_return;
    time().set_scale(0.0f);
    YouWin->set_active(true);
}

engine::Routine Ui_Manager::LevelFailed() {
    controls->set_active(false);
    hide_call();
    co_await engine::wait_seconds(kResultDelay);
    if (leaving_) co_return;
    time().set_scale(0.0f);
    levelfailed->set_active(true);
}

// The activity tells what it ended on as it ends, before either routine starts. The passed panel's
// line reads as its reward line does, the number last, where it counts up.
void Ui_Manager::Show_Tally(int scored, int needed, const std::string& unit) {
    if (Tally_Text)
        Tally_Text->text =
            "Scored " + std::to_string(scored) + " of the " + std::to_string(needed) + " " + unit + " needed";
    if (Score_Line) {
        std::string title = unit;
        if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        Score_Line->text = title + "  :  " + std::to_string(scored);
    }
}

// The player hears that this is the last go while it can still be played; a call still up when the
// level is decided goes with the result.
void Ui_Manager::Call_Last_Attempt(const std::string& call) {
    if (!Final_Call) return;
    Final_Call->text = call;
    Final_Call->game_object().set_active(true);
    tweens().restart(Final_Call->game_object(), "Call");
    start_routine(end_call(++calls_), "end_call");
}

// Only the latest call takes its own down.
engine::Routine Ui_Manager::end_call(int call) {
    co_await engine::wait_seconds(kCallTime);
    if (call == calls_) hide_call();
}

void Ui_Manager::hide_call() {
    if (Final_Call) Final_Call->game_object().set_active(false);
}

// Passing the highest unlocked level opens the next one; the last level has none to open.
void Ui_Manager::unlock_next_level() {
    const int level = played_level();
    const int unlocked = progress::unlocked_level(store(), log());
    if (level == unlocked && unlocked != kLastLevel) progress::open_levels_up_to(store(), unlocked + 1);
}

// After the last level the game goes on with any of the five.
void Ui_Manager::store_next_level(int level) {
    progress::set_level(store(), level == kLastLevel ? random().range(0, kLastLevel + 1) : level + 1);
}

void Ui_Manager::leave_for(std::string scene) {
    begin_leaving();
    start_routine("LoadNewScene", std::move(scene));
}

// Time runs again first and is held running until the next scene arrives: the player is on the way
// out, and a result panel or a tutorial that froze the game under the loading panel would only look
// like a hang. The reward already written stays.
void Ui_Manager::begin_leaving() {
    time().hold_running();
    if (!leaving_) left_level_ = progress::level(store(), log());
    leaving_ = true;
    Loading->set_active(true);
}

// A result decided just before the player took a way out is paid inside the way out's wait, after
// Next or Skip Level has already stored the level to come: it still rewards the level played.
int Ui_Manager::played_level() const {
    return leaving_ ? left_level_ : progress::level(store(), log());
}

// Activities write as many stars as the player earned, which can be more than the panel has star
// objects; lighting them unchecked would stop the routine on an out-of-range index before the panel
// appears and leave the player stuck in a frozen level. Read afresh on every step, as the activity
// owns the value.
int Ui_Manager::stars_to_show() const {
    return std::min(progress::stars(store(), log()), static_cast<int>(Stars.size()));
}

void Ui_Manager::describe(engine::ClassBuilder<Ui_Manager>& c) {
    c.field("levelfailed", &Ui_Manager::levelfailed)
        .field("YouWin", &Ui_Manager::YouWin)
        .field("Loading", &Ui_Manager::Loading)
        .field("controls", &Ui_Manager::controls)
        .field("Stars", &Ui_Manager::Stars)
        .field("Reward_Text", &Ui_Manager::Reward_Text)
        .field("loadingText", &Ui_Manager::loadingText)
        .field("Loading_Slider", &Ui_Manager::Loading_Slider)
        .field("Final_Call", &Ui_Manager::Final_Call)
        .field("Tally_Text", &Ui_Manager::Tally_Text)
        .field("Score_Line", &Ui_Manager::Score_Line)
        .field("Tutorials", &Ui_Manager::Tutorials)
        .operation("pause_Button", &Ui_Manager::pause_Button)
        .operation("Resume_Button", &Ui_Manager::Resume_Button)
        .operation("Pause_Gameplay", &Ui_Manager::Pause_Gameplay)
        .operation("Exit_Button", &Ui_Manager::Exit_Button)
        .operation("Restart_Button", &Ui_Manager::Restart_Button)
        .operation("Next_Button", &Ui_Manager::Next_Button)
        .operation("SkipBtn", &Ui_Manager::SkipBtn)
        .operation("Unlock_Level", &Ui_Manager::Unlock_Level)
        .operation("ActivityComplete", &Ui_Manager::ActivityComplete)
        .operation("ActivityFailed", &Ui_Manager::ActivityFailed)
        .operation("Double_Reward", &Ui_Manager::Double_Reward)
        .operation("Call_Last_Attempt", &Ui_Manager::Call_Last_Attempt)
        .routine("LoadNewScene", &Ui_Manager::LoadNewScene)
        .routine("LevelPassed", &Ui_Manager::LevelPassed)
        .routine("LevelFailed", &Ui_Manager::LevelFailed);
}

} // namespace game
