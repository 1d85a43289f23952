#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"

namespace engine {
class Animator;
class ParticleSystem;
} // namespace engine

namespace game {

class Hit_Feedback;
class CannonController;
class Game_Manager;

// Soccer kicking: the opponent throws balls one at a time from the level's launcher. The level
// opens and closes a hit window as each ball passes the player; a kick inside it sends the ball
// along the goal's axes and scores a point, a ball that goes by unkicked is reported as missed.
class Soccer_Manager : public engine::Behaviour {
public:
    engine::Ref<Game_Manager> manager;
    float Reset_Delay = 0.0f;
    float Throw_Delay = 0.0f;
    float Force = 0.0f;
    float Down_Value = 0.0f;
    float Force_Delay = 0.0f;
    engine::Ref<CannonController> Shoot_Script;
    engine::Ref<engine::Animator> Ai;
    engine::Ref<engine::Animator> Player;
    engine::Ref<engine::GameObject> Fake_Ball;
    engine::Ref<engine::GameObject> Shoot_Button;
    engine::Ref<engine::GameObject> tutorail_Panel;
    engine::Ref<engine::GameObject> Virtual_Cam;
    engine::Ref<engine::GameObject> Goal;
    engine::Ref<engine::ParticleSystem> Hit_Partical;
    engine::Ref<engine::Text> Missed_Text;
    engine::Ref<engine::Text> Shoots_Text;
    engine::Ref<engine::Text> Score_Text;
    int Balls_Remaining = 0;
    int Goals_Required = 0;
    int Score = 0;
    engine::Event OnComplete;
    engine::Event OnFailed;
    engine::Event FadeDelay;
    engine::Ref<Hit_Feedback> Feedback;

    void on_start() override;

    void Throw_Ball();
    engine::Routine Throwing_Ball();
    void Is_Hit_Able(bool Can_Hit);
    void Hit_Function();
    void Apply_Force();
    void Add_Score();
    void Missed();
    void Tutorial_On();
    void Percentage_Calculator();
    engine::Routine ActivityComplete();
    engine::Routine ActivityFailed();

    static void describe(engine::ClassBuilder<Soccer_Manager>& c);

private:
    static constexpr int kPointsPerStar = 3;
    static constexpr float kNextThrowDelay = 2.0f;
    static constexpr float kPointDelay = 1.5f;

    void show_result(const std::string& text, engine::Vec4 colour);

    int tutorail = 0;
    bool Is_Hitable = false;
    engine::Ref<engine::GameObject> Temp_Ball;
};

} // namespace game
