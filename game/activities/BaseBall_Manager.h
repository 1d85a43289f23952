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
class Game_Manager;
class Props_Script;

// Baseball batting: the pitcher throws a fixed number of balls straight at a point past the batter.
// The hit button swings; the level's bat trigger reports a contact through Hit, and a volume behind
// the batter reports a ball that went by through Missed. Every hit makes the later pitches faster.
class BaseBall_Manager : public engine::Behaviour {
public:
    engine::Ref<Game_Manager> manager;
    float Reset_Delay = 0.0f;
    float Force = 0.0f;
    float movementSpeed = 0.0f;
    float Down_Value = 0.0f;
    engine::Ref<engine::Animator> Ai;
    engine::Ref<engine::Animator> Player;
    engine::Ref<engine::GameObject> AI_Ball;
    engine::Ref<engine::GameObject> Base_Ball;
    engine::Ref<engine::GameObject> Throw_Point;
    engine::Ref<engine::GameObject> Shoot_Button;
    engine::Ref<engine::GameObject> tutorail_Panel;
    engine::Ref<engine::GameObject> Ball_Destination;
    // Where the level's tutorial event waits on the first pitch (optional): that ball goes no farther
    // until the tutorial has opened, so the game stops with it there at any frame time.
    engine::Ref<engine::GameObject> Tutorial_Point;
    engine::Ref<engine::GameObject> Main_Cam;
    engine::Ref<engine::GameObject> Virtual_Cam;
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
    void on_update() override;

    void Throw_Ball();
    engine::Routine Throwing_Ball();
    void Tutorial_On();
    void Hit_Function();
    void Hit();
    void Missed();
    void Percentage_Calculator();
    engine::Routine ActivityComplete();
    engine::Routine ActivityFailed();

    static void describe(engine::ClassBuilder<BaseBall_Manager>& c);

private:
    static constexpr int kHitsPerStar = 3;
    static constexpr float kSpeedUpPerHit = 0.4f;
    static constexpr float kNextPitchDelay = 2.0f;

    engine::GameObject& bat_prop() const;
    engine::Vec3 flight_target() const;
    void show_result(const std::string& text, engine::Vec4 colour);

    engine::Ref<Props_Script> Props;
    int tutorail = 0;
    bool Thrown = false;
};

} // namespace game
