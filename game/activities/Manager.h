#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"

#include <vector>

namespace engine {
class Animator;
class AudioSource;
class ParticleSystem;
} // namespace engine

namespace game {

class Bounce_Sound;
class CannonController;
class Game_Manager;
class Hit_Feedback;
class Props_Script;

// Basketball: a fixed number of shots at the hoop. A tap on the shoot button throws, freezes the
// pointer and, 0.75 s later, fires the ball from the level's launcher, which its aiming interface
// keeps aimed. The level's hoop trigger reports each basket through Goal; every basket makes the
// pointer quicker. A shot that touched neither rim nor board is a swish; one that comes down to the
// floor without a basket is a miss, called where it landed.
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
    engine::Ref<Hit_Feedback> Feedback;
    std::vector<engine::Ref<Bounce_Sound>> Hoop_Bounces; // the rim's sides and the board
    engine::Ref<Bounce_Sound> Floor_Bounce;

    void on_start() override;
    void on_update() override;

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
    int hoop_touches() const;
    void call_miss(engine::Vec3 point);

    engine::Ref<Props_Script> Props;
    engine::Ref<engine::GameObject> Player_Ball;
    engine::Ref<engine::Animator> Player;
    int Goals = 0;
    int tutorail = 0;
    // The pointer's tween duration; each basket takes 0.13 s off and nothing clamps it.
    float Speed = 2.0f;
    // The shot since the launch: open until it scores or is called a miss.
    bool shot_open_ = false;
    int touches_at_launch_ = 0;
    int landings_at_launch_ = 0;
};

} // namespace game
