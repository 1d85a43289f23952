#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Event.h"
#include "engine/ui/Text.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleSystem;
} // namespace engine

namespace game {

class CannonController;
class Game_Manager;
class Props_Script;

// Basketball: a fixed number of shots at the hoop. A tap on the shoot button throws, freezes the
// pointer and, 0.75 s later, fires the ball from the level's launcher, which its aiming interface
// keeps aimed. The level's hoop trigger reports each basket through Goal; every basket makes the
// pointer quicker.
class Manager : public engine::Behaviour {
public:
    engine::Ref<Game_Manager> manager;
    engine::Ref<CannonController> Projectile_Shoot;
    engine::Ref<engine::ParticleSystem> Goal_Partical;
    engine::Ref<engine::GameObject> tutorail_Panel;
    engine::Ref<engine::GameObject> Ball_Pointer;
    engine::Ref<engine::GameObject> Shoot_Button;
    engine::Ref<engine::AudioSource> Goal_Sound;
    engine::Ref<engine::AudioSource> Throw;
    int Balls_Remaining = 0;
    int Goals_Required = 0;
    engine::Ref<engine::Text> Shoots_Text;
    engine::Ref<engine::Text> Goal_Text;
    engine::Ref<engine::Text> Board_Text;
    engine::Event OnComplete;
    engine::Event OnFailed;
    engine::Event FadeDelay;

    void on_start() override;

    void Shoot_Function();
    engine::Routine Shoot();
    void Reset__Ball();
    void Goal();
    void Tutorail_On();
    void Tutorail_Close();
    void Percentage_Calculator();
    engine::Routine ActivityComplete();
    engine::Routine ActivityFailed();

    static void describe(engine::ClassBuilder<Manager>& c);

private:
    static constexpr int kGoalsPerStar = 3;

    engine::GameObject& pointer_tween() const;

    engine::Ref<Props_Script> Props;
    engine::Ref<engine::GameObject> Player_Ball;
    engine::Ref<engine::Animator> Player;
    int Goals = 0;
    int tutorail = 0;
    // The pointer's tween duration; each basket takes 0.13 s off and nothing clamps it.
    float Speed = 2.0f;
};

} // namespace game
