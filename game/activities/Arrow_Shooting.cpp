#include "game/activities/Arrow_Shooting.h"

#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/store/Store.h"
#include "engine/ui/TweenPlayer.h"
#include "game/activities/ActivityContract.h"
#include "game/level/Game_Manager.h"
#include "game/level/Hit_Feedback.h"
#include "game/level/Props_Script.h"

namespace game {

void Arrow_Shooting::on_start() {
    Brain_Cam->set_default_blend(2.0f);
    anim = engine::ref_to(&contract::player_animator(*manager));
    Props = engine::ref_to(&contract::player_props(*manager));
    Bow = engine::at(Props->Archery, 0);
    Props->Activate_Props(Props->Archery);
    Remaining_Shots->text = std::to_string(Shoot_Allocated);
    Score = 0;
    Score_Text->text = std::to_string(Score);
    DummyArrow = engine::at(Props->Archery, 1);
}

// The arrow flies straight and stops exactly at the aim point; it keeps the rotation it was made with.
void Arrow_Shooting::on_update() {
    if (!Thrown) return;
    engine::Transform& arrow = Arrow->transform();
    arrow.set_position(
        engine::math::move_towards(arrow.position(), directions, movementSpeed * time().delta()));
}

void Arrow_Shooting::Start_Game() {
    start_routine("Change_Cam");
}
void Arrow_Shooting::Start_Aim() {
    start_routine("Starting_Aim");
}
void Arrow_Shooting::Hit() {
    start_routine("Hit_Process");
}

engine::Routine Arrow_Shooting::Change_Cam() {
    Props->Activate_Props(Props->Archery);
    co_await engine::wait_seconds(0.01f);
    sound(0).play();
    view(1).set_active(true);
    Bow->require_component<engine::LegacyAnimation>().play("Archer_charging");
    anim->set_bool("Charge", true);
    co_await engine::wait_seconds(1.5f);
    sound(0).stop();
    Aim_Button->set_active(true);
}

engine::Routine Arrow_Shooting::Starting_Aim() {
    view(2).set_active(true);
    Aim_Button->set_active(false);
    co_await engine::wait_seconds(1.5f);
    contract::begin_attempt(*this, attempt_texts(), Shoot_Allocated);
    Center_Point->set_active(true);
    Shoot_Button->set_active(true);
}

engine::Routine Arrow_Shooting::Hit_Process() {
    Shoot_Allocated -= 1;
    Remaining_Shots->text = std::to_string(Shoot_Allocated);
    Bow->require_component<engine::LegacyAnimation>().play("Archer_shoting");
    anim->cross_fade("Shoot", 0.0f);
    sound(1).play();
    Hit_Check = false;
    DummyArrow->set_active(false);
    Shoot_Button->set_active(false);
    // The change to the arrow's view is a cut.
    Brain_Cam->set_default_blend(0.0f);
    const engine::Transform& spawn = Arrow_Instanciate_Point->transform();
    Arrow = world().instantiate(*Arrow_Prefab, spawn.position(), spawn.rotation()).ref();
    const engine::CameraPose view_from = aiming_pose();
    Aim->transform().set_position(view_from.position + engine::math::forward(view_from.rotation) * speed);
    Aim->set_active(true);
    Center_Point->set_active(false);
    directions = Aim->transform().position();
    view(3).set_active(true);
    Arrow_Cam->set_follow(Arrow);
    Arrow_Cam->set_look_at(Arrow);
    co_await engine::wait_seconds(0.2f);
    Thrown = true;
}

// SHOOT comes back while the camera still blends into the aiming view (the first shot, and every shot
// after the impact view). Aimed from the blend, a tap the moment the button shows would fly off to
// where the camera happened to pass; aimed from the view the player steers, it lands where the
// reticle shows once the blend is done. Without a live view the camera's own pose is the aim.
engine::CameraPose Arrow_Shooting::aiming_pose() {
    if (const engine::VirtualCamera* steered = engine::cameras(world()).live_camera()) return steered->pose();
    const engine::Transform& view_from = cam->transform();
    return {view_from.position(), view_from.rotation()};
}

void Arrow_Shooting::Is_Hit(int Hit_Points) {
    // A second ring reporting the same arrow comes after the shot is resolved.
    if (Hit_Check) return;
    tweens().pause(*Arrow);
    Brain_Cam->set_default_blend(0.75f);
    point_Text->game_object().set_active(true);
    tweens().restart(point_Text->game_object(), "Play");
    point_Text->text = std::to_string(Hit_Points) + " + points";
    Score += Hit_Points;
    Score_Text->text = std::to_string(Score);
    shot_points_ = Hit_Points;
    start_routine("Hit_Delay");
}

void Arrow_Shooting::text_Color(int colorArrayIndex) {
    point_Text->color = engine::at(colorArray, colorArrayIndex);
}

// No guard here: the arrow stops and loses its tag, so the relays cannot report it again. The label
// is switched on as a hit does, or a miss with the first arrow would show nothing.
void Arrow_Shooting::Reset() {
    point_Text->game_object().set_active(true);
    point_Text->color = engine::Vec4(1.0f, 0.0f, 0.0f, 1.0f);
    point_Text->text = "Missed";
    tweens().restart(point_Text->game_object(), "Play");
    missed_ = true;
    start_routine("Hit_Delay");
}

engine::Routine Arrow_Shooting::Hit_Delay() {
    anim->set_bool("Shoot", false);
    sound(2).play();
    Hit_Check = true;
    Thrown = false;
    Aim->set_active(false);
    // The effect bursts where the arrow stopped (in the ring it struck), not at the far aim point. A
    // missed arrow has struck nothing: it vanishes in that burst rather than hang in the sky.
    const engine::Vec3 struck = Arrow->transform().position();
    world().instantiate(*Particle_Effect, struck, Particle_Effect->own_rotation());
    Arrow->set_tag("Untagged");
    if (missed_) world().destroy(*Arrow);
    const bool missed = missed_;
    missed_ = false;
    view(3).set_active(false);
    view(4).set_active(true);
    // After the switch, so the push lands on the view that shows the target.
    show_result(missed, struck);
    co_await engine::wait_seconds(2.0f);
    DummyArrow->set_active(true);
    view(4).set_active(false);
    const contract::Outcome outcome = contract::decide(Shoot_Allocated, Score, kPointsToPass);
    if (outcome == contract::Outcome::NextAttempt) {
        // The last shot's result goes before the next aim, or it reads as that shot's result.
        contract::begin_attempt(*this, attempt_texts(), Shoot_Allocated);
        // The next shot starts from the aiming view, which is still live.
        Shoot_Button->set_active(true);
        Center_Point->set_active(true);
        co_return;
    }
    end_round();
    contract::report_tally(*this, {Score, kPointsToPass, "points"});
    contract::start_ending(*this, outcome);
}

// The points label tells the result; the target answers with the grade's burst, crowd and push.
void Arrow_Shooting::show_result(bool missed, engine::Vec3 struck) {
    Hit_Feedback* feedback = Feedback.try_get();
    if (!feedback) return;
    if (missed) {
        feedback->Play(Hit_Feedback::Grade::Miss, struck);
        return;
    }
    feedback->Play(shot_points_ >= Bullseye_Points ? Hit_Feedback::Grade::Best : Hit_Feedback::Grade::Hit,
                   struck);
}

contract::Attempt_Texts Arrow_Shooting::attempt_texts() {
    return {&*point_Text, Feedback.try_get(), "LAST ARROW"};
}

// Both outcomes put the bow away and hold the result view.
void Arrow_Shooting::end_round() {
    Props->Deactivate_Props(Props->Archery);
    view(4).set_active(true);
}

void Arrow_Shooting::Percentage_Calculator() {
    contract::write_stars(store(), Score, kPointsToPass);
}

engine::Routine Arrow_Shooting::ActivityComplete() {
    return contract::ending({[this] { Percentage_Calculator(); }, [this] { FadeDelay.invoke(); }},
                            OnComplete);
}

engine::Routine Arrow_Shooting::ActivityFailed() {
    return contract::ending({[this] { FadeDelay.invoke(); }}, OnFailed);
}

void Arrow_Shooting::describe(engine::ClassBuilder<Arrow_Shooting>& c) {
    c.field("Aim", &Arrow_Shooting::Aim)
        .field("Arrow_Prefab", &Arrow_Shooting::Arrow_Prefab)
        .field("Arrow_Instanciate_Point", &Arrow_Shooting::Arrow_Instanciate_Point)
        .field("Center_Point", &Arrow_Shooting::Center_Point)
        .field("Shoot_Button", &Arrow_Shooting::Shoot_Button)
        .field("Aim_Button", &Arrow_Shooting::Aim_Button)
        .field("Particle_Effect", &Arrow_Shooting::Particle_Effect)
        .field("cams", &Arrow_Shooting::cams)
        .field("colorArray", &Arrow_Shooting::colorArray)
        .field("Shoot_Allocated", &Arrow_Shooting::Shoot_Allocated)
        .field("Brain_Cam", &Arrow_Shooting::Brain_Cam)
        .field("Arrow_Cam", &Arrow_Shooting::Arrow_Cam)
        .field("Arrow_Soundeffects", &Arrow_Shooting::Arrow_Soundeffects)
        .field("speed", &Arrow_Shooting::speed)
        .field("movementSpeed", &Arrow_Shooting::movementSpeed)
        .field("point_Text", &Arrow_Shooting::point_Text)
        .field("Score_Text", &Arrow_Shooting::Score_Text)
        .field("Remaining_Shots", &Arrow_Shooting::Remaining_Shots)
        .field("cam", &Arrow_Shooting::cam)
        .field("manager", &Arrow_Shooting::manager)
        .field("OnComplete", &Arrow_Shooting::OnComplete)
        .field("OnFailed", &Arrow_Shooting::OnFailed)
        .field("FadeDelay", &Arrow_Shooting::FadeDelay)
        .field("Feedback", &Arrow_Shooting::Feedback)
        .field("Bullseye_Points", &Arrow_Shooting::Bullseye_Points)
        .operation("Start_Game", &Arrow_Shooting::Start_Game)
        .operation("Start_Aim", &Arrow_Shooting::Start_Aim)
        .operation("Hit", &Arrow_Shooting::Hit)
        .operation("Is_Hit", &Arrow_Shooting::Is_Hit)
        .operation("text_Color", &Arrow_Shooting::text_Color)
        .operation("Reset", &Arrow_Shooting::Reset)
        .operation("Percentage_Calculator", &Arrow_Shooting::Percentage_Calculator)
        .routine("ActivityComplete", &Arrow_Shooting::ActivityComplete)
        .routine("ActivityFailed", &Arrow_Shooting::ActivityFailed)
        .routine("Change_Cam", &Arrow_Shooting::Change_Cam)
        .routine("Starting_Aim", &Arrow_Shooting::Starting_Aim)
        .routine("Hit_Process", &Arrow_Shooting::Hit_Process)
        .routine("Hit_Delay", &Arrow_Shooting::Hit_Delay)
        .plays("manager.Player", {"Shoot"})
        .sets("manager.Player", {"Charge", "Shoot"})
        .needs_wiring({"Start_Game", "Start_Aim", "Hit", "Is_Hit"});
}

} // namespace game
