/*
 * Declares the component behind the frisbee round: scene references and tuning values are public,
 * while the score, the movement flag and the current target stay private. Plain methods take
 * button and ring reports, and the steps that have to wait are coroutines returning
 * engine::Routine. Two of those routines are the endings, which pair with the OnComplete and
 * OnFailed events.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/ui/Text.h"

#include <vector>

namespace engine {
class Animator;
class VirtualCamera;
} // namespace engine

namespace game {

class Hit_Feedback;
class CannonController;
class Props_Script;

// Frisbee: before each throw the target cursor glides toward a randomly chosen spot on the player's
// line while the player walks left and right; the frisbee is caught when the character stands in
// the ring at the moment it arrives. Five catches pass.
class Catch_nd_Throw_Manager : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> player_Anim;
    engine::Ref<engine::Animator> AI;
    engine::Ref<engine::GameObject> Ring;
    // The length comes from whatever fills the list, so an index has to be checked against its
    // size.
    std::vector<engine::Ref<engine::GameObject>> Ai_Pos;
    engine::Ref<CannonController> Shoot_Instance;
    std::vector<engine::Vec4> Ring_Colors;
    std::vector<engine::Ref<engine::VirtualCamera>> Cams;
    engine::Ref<engine::GameObject> Tutorail;
    engine::Ref<engine::GameObject> Cursor;
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> Right_Btn;
    engine::Ref<engine::GameObject> Left_Btn;
    engine::Ref<engine::Text> Points;
    engine::Ref<engine::Text> Balls;
    engine::Ref<engine::Text> Missed;
    int Shots_Left = 0;
    engine::Ref<engine::GameObject> Main_Cam;
    float Lerp_Speed = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> Projectile_Transforms;
    float Delay = 0.0f;
    engine::Event OnComplete;
    engine::Event OnFailed;
    engine::Event FadeDelay;
    engine::Ref<Hit_Feedback> Feedback;

    void on_start() override;
    void on_update() override;

    void Start_Tutorial();
    void Close_Tutorial();
    void After_Delay();
    void Gameplay_Started();
    void Ai_Throw();
    void Move_Right(bool isPressed);
    void Move_Left(bool isPressed);
    void Stop_Moving_Right(bool Stoped);
    void Stop_Moving_Left(bool Stoped);
    void On_Ring();
    void OFF_Ring();
    void Catch_Checker();
    void Percentage_Calculator();
    engine::Routine ActivityComplete();
    engine::Routine ActivityFailed();

    // A routine can suspend between steps, so fields it read before a wait may have changed after
    // it.
    engine::Routine Throw_Ball();
    engine::Routine Catching();

    static void describe(engine::ClassBuilder<Catch_nd_Throw_Manager>& c);

private:
    // Passing and stars use different steps: the fifth catch passes, yet 5 is one full group of
    // three with two over.
    static constexpr int kCatchesToPass = 5;
    static constexpr int kCatchesPerStar = 3;
    static constexpr float kAimingTime = 6.5f;

    void colour_ring(int index);
    void show_buttons(bool shown);
    void switch_button(engine::GameObject& button, const std::string& direction, bool on);
    void show_result(const std::string& text, engine::Vec4 colour);
    void set_blend(float seconds);
    // Both helpers return references and so cannot report absence; the object must exist before
    // the call.
    engine::GameObject& held_frisbee() const;
    engine::GameObject& close_up() const;

    // Each instance starts with no points and both flags false.
    int Player_Points = 0;
    engine::Ref<Props_Script> props;
    bool Start_Moving = false;
    engine::Ref<engine::GameObject> Selected_Transform;
    bool in_Place = false;
};

} // namespace game
