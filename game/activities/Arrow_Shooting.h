#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/io/TemplateAsset.h"
#include "engine/math/Math.h"
#include "engine/ui/Text.h"

#include <vector>

namespace engine {
class Animator;
class AudioSource;
class Camera;
class CameraBrain;
} // namespace engine

namespace game {

class Game_Manager;
class Hit_Feedback;
class Props_Script;
namespace contract {
struct Attempt_Texts;
}

// Archery: draw the bow, take the aiming view, and release one arrow per press toward the point the
// camera looks at. The target's rings report hits with their points; a miss is reported apart.
// Thirty points pass, and every thirty earn a star.
class Arrow_Shooting : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Aim;
    engine::Template Arrow_Prefab;
    engine::Ref<engine::GameObject> Arrow_Instanciate_Point;
    engine::Ref<engine::GameObject> Center_Point;
    engine::Ref<engine::GameObject> Shoot_Button;
    engine::Ref<engine::GameObject> Aim_Button;
    engine::Template Particle_Effect;
    std::vector<engine::Ref<engine::GameObject>> cams;
    std::vector<engine::Vec4> colorArray;
    int Shoot_Allocated = 0;
    engine::Ref<engine::CameraBrain> Brain_Cam;
    engine::Ref<engine::VirtualCamera> Arrow_Cam;
    std::vector<engine::Ref<engine::AudioSource>> Arrow_Soundeffects;
    float speed = 35.0f;
    float movementSpeed = 0.0f;
    engine::Ref<engine::Text> point_Text;
    engine::Ref<engine::Text> Score_Text;
    engine::Ref<engine::Text> Remaining_Shots;
    engine::Ref<engine::Camera> cam;
    engine::Ref<Game_Manager> manager;
    engine::Event OnComplete;
    engine::Event OnFailed;
    engine::Event FadeDelay;
    engine::Ref<Hit_Feedback> Feedback;
    int Bullseye_Points = 10; // a ring worth this much or more is the best result

    void on_start() override;
    void on_update() override;

    void Start_Game();
    void Start_Aim();
    void Hit();
    void Is_Hit(int Hit_Points);
    void text_Color(int colorArrayIndex);
    void Reset();
    void Percentage_Calculator();
    engine::Routine ActivityComplete();
    engine::Routine ActivityFailed();

    engine::Routine Change_Cam();
    engine::Routine Starting_Aim();
    engine::Routine Hit_Process();
    engine::Routine Hit_Delay();

    static void describe(engine::ClassBuilder<Arrow_Shooting>& c);

private:
    static constexpr int kPointsToPass = 30;

    void end_round();
    void show_result(bool missed, engine::Vec3 struck);
    contract::Attempt_Texts attempt_texts();
    engine::CameraPose aiming_pose();
    engine::GameObject& view(int index) { return *engine::at(cams, index); }
    engine::AudioSource& sound(int index) { return *engine::at(Arrow_Soundeffects, index); }

    engine::Ref<engine::GameObject> Arrow;
    engine::Ref<engine::GameObject> DummyArrow;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> Bow;
    engine::Vec3 directions{0.0f};
    int Score = 0;
    bool Thrown = false;
    bool Hit_Check = false;
    engine::Ref<Props_Script> Props;
    bool missed_ = false; // the shot being resolved was reported by the miss relay
    int shot_points_ = 0;
};

} // namespace game
