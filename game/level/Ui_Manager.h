#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/ProgressKeys.h"

#include <string>
#include <vector>

namespace game {

// The gameplay scene's HUD: pause and resume, the ways out of the level behind the loading panel,
// and the result panels the running activity's outcome leads to, with the reward and the unlock of
// the next level.
class Ui_Manager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> levelfailed;
    engine::Ref<engine::GameObject> YouWin;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::GameObject> controls;
    std::vector<engine::Ref<engine::GameObject>> Stars;
    engine::Ref<engine::Text> Reward_Text;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Slider> Loading_Slider;
    // Optional: the line called over the level as its last attempt begins, the failed panel's line
    // of what was scored against what passing needed, and the passed panel's line of the score.
    engine::Ref<engine::Text> Final_Call;
    engine::Ref<engine::Text> Tally_Text;
    engine::Ref<engine::Text> Score_Line;
    // Optional: the levels' tutorial panels. One that is up as the game pauses steps aside for the
    // pause panel and comes back on resume, rather than showing round it.
    std::vector<engine::Ref<engine::GameObject>> Tutorials;

    static constexpr int kLevelReward = 500;
    static constexpr int kDoubleReward = 500;
    static constexpr int kLastLevel = progress::level_count - 1;
    static constexpr float kResultDelay = 1.0f;
    static constexpr const char* kDoubledRewardText = "Rewarded   Coins  :  1000";
    // Seconds the last attempt's call stays up: gone before that attempt's result can come.
    static constexpr float kCallTime = 1.2f;

    void on_start() override;
    void pause_Button();
    void Resume_Button();
    void Pause_Gameplay(int time);
    void Exit_Button();
    void Restart_Button();
    void Next_Button();
    void SkipBtn();
    void Unlock_Level();
    void ActivityComplete();
    void ActivityFailed();
    void Double_Reward();
    void Show_Tally(int scored, int needed, const std::string& unit);
    void Call_Last_Attempt(const std::string& call);
    engine::Routine LoadNewScene(std::string sceneName);
    engine::Routine LevelPassed();
    engine::Routine LevelFailed();
    static void describe(engine::ClassBuilder<Ui_Manager>& c);

private:
    void request_interstitial();
    void unlock_next_level();
    void pay_and_unlock();
    void store_next_level(int level);
    void leave_for(std::string scene);
    void begin_leaving();
    int stars_to_show() const;
    int played_level() const;
    engine::Routine end_call(int call);
    void hide_call();

    bool leaving_ = false;
    bool paused_ = false;
    std::vector<engine::Ref<engine::GameObject>> tutorials_hidden_;
    float resume_scale_ = 1.0f;
    int left_level_ = 0;
    int calls_ = 0;
};

} // namespace game
