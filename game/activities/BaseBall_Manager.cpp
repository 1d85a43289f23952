/*
 * Runs a batting round as a loop of pitches. Throw_Ball asks the contract whether another pitch is
 * due; if so, Throwing_Ball resets the ball, plays the wind-up and sets Thrown, and on_update then
 * carries the ball toward its destination. The level has to answer a flight with Hit or Missed:
 * both clear Thrown and schedule Throw_Ball again, and without either call the round stands still.
 * Balls_Remaining and Score carry the round from one pitch to the next, while tutorail tells
 * whether the first pitch still has to wait for the tutorial.
 */
#include "game/activities/BaseBall_Manager.h"

#include "engine/anim/Animator.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/TweenPlayer.h"
#include "game/activities/ActivityContract.h"
#include "game/decor/CameraShaker.h"
#include "game/level/Game_Manager.h"
#include "game/level/Hit_Feedback.h"
#include "game/level/Props_Script.h"

#include <algorithm>
#include <string>

namespace game {

void BaseBall_Manager::on_start() {
    // Props has to be set before bat_prop is called, which reads it.
    Props = engine::ref_to(&contract::player_props(*manager));
    bat_prop().set_active(true);
    // Throw_Ball takes back both the bat and the root motion when the round ends.
    contract::player_animator(*manager).apply_root_motion = true;
}

engine::GameObject& BaseBall_Manager::bat_prop() const {
    return *engine::at(Props->Baseball, 1);
}

// The pitch flies by position alone: the body stays kinematic until a hit hands it to physics. A
// freeze that came earlier in this frame (the tutorial's, from the physics step) holds it already.
void BaseBall_Manager::on_update() {
    if (!Thrown || time().scale() == 0.0f) return;
    engine::Transform& ball = Base_Ball->transform();
    ball.set_position(
        engine::math::move_towards(ball.position(), flight_target(), movementSpeed * time().delta()));
}

// Before the tutorial has opened, the flight ends for now where it passes the tutorial point: a frame
// that would carry the ball beyond it leaves it there for the level's event to find. Otherwise a long
// frame would stop the game with the ball already at the plate, and the tutorial's swing would miss.
engine::Vec3 BaseBall_Manager::flight_target() const {
    const engine::Vec3 destination = Ball_Destination->transform().position();
    const engine::GameObject* point = Tutorial_Point.try_get();
    if (tutorail != 0 || !point) return destination;
    const engine::Vec3 at = Base_Ball->transform().position();
    const engine::Vec3 path = destination - at;
    const float length2 = glm::dot(path, path);
    // A ball already at its destination has no path left, and the division below would be by zero.
    if (length2 <= 0.0f) return destination;
    // Projects the tutorial point onto the remaining path, as a fraction of that path. With the
    // ball at 0, the destination at 20 and the point at 15, along is 15 * 20 / 400 = 0.75, so the
    // flight ends at 15. A point beside the path counts only by how far along it lies.
    const float along = glm::dot(point->transform().position() - at, path) / length2;
    // A point level with the destination or beyond it changes nothing. Once the ball has reached
    // the point, along is 0 and the target is the ball's own position, so it waits there; the
    // clamp keeps a point behind the ball from pulling it back.
    return along >= 1.0f ? destination : at + path * std::max(0.0f, along);
}

// Entered again after each result, so the decision sees the count already lowered by Throwing_Ball
// and the score already raised by Hit.
void BaseBall_Manager::Throw_Ball() {
    const contract::Outcome outcome = contract::decide(Balls_Remaining, Score, Goals_Required);
    if (outcome == contract::Outcome::NextAttempt) {
        start_routine("Throwing_Ball");
        return;
    }
    contract::report_tally(*this, {Score, Goals_Required, "hits"});
    bat_prop().set_active(false);
    contract::player_animator(*manager).apply_root_motion = false;
    // Stars are written only for a passed round, and before the ending starts.
    if (outcome == contract::Outcome::Success) Percentage_Calculator();
    contract::start_ending(*this, outcome);
}

// Reset_Delay is waited out twice, before the wind-up and again before the release: at 1.5 the
// ball starts to fly 3 seconds after Throw_Ball.
engine::Routine BaseBall_Manager::Throwing_Ball() {
    co_await engine::wait_seconds(Reset_Delay);
    AI_Ball->set_active(false);
    Base_Ball->transform().set_position(Throw_Point->transform().position());
    auto& body = Base_Ball->require_component<engine::Rigidbody>();
    // Undoes what Hit did to the body; with gravity still on and physics in charge, the ball would
    // not keep to the path on_update gives it.
    body.set_kinematic(true);
    body.set_use_gravity(false);
    // The pitch begins with the wind-up: the last one's result goes, and the last pitch is called.
    contract::begin_attempt(*this, {Missed_Text.try_get(), Feedback.try_get(), "LAST BALL"}, Balls_Remaining);
    // The first pitch is swung from the tutorial panel, not from the button.
    if (tutorail != 0) {
        Shoot_Button->set_active(true);
        tweens().restart(*Shoot_Button);
    }
    // Lowered only after begin_attempt has seen the count with this pitch in it: on the final
    // pitch that call gets 1, and the label then shows 0.
    Balls_Remaining -= 1;
    Shoots_Text->text = std::to_string(Balls_Remaining);
    tweens().restart(Shoots_Text->game_object(), "Used");
    Ai->cross_fade("Throw", 0.5f);
    co_await engine::wait_seconds(Reset_Delay);
    AI_Ball->set_active(false);
    Base_Ball->set_active(true);
    // Hit switched the collider off, and without it this pitch could not be reported.
    Base_Ball->require_component<engine::SphereCollider>().set_enabled(true);
    // Set last, so on_update does not move the ball before it is placed and shown.
    Thrown = true;
}

// The counter rises only when open_tutorial reports that it opened. From then on flight_target
// gives the real destination, and later pitches show the hit button.
void BaseBall_Manager::Tutorial_On() {
    if (contract::open_tutorial(time(), tutorail, *tutorail_Panel)) tutorail += 1;
}

// A swing needs no ball: without a contact nothing more happens.
void BaseBall_Manager::Hit_Function() {
    contract::close_tutorial(time(), *tutorail_Panel);
    Player->cross_fade("Hit", 0.0f);
    Shoot_Button->set_active(false);
}

// The score, speed and physics changes all belong to one contact, so this must run once per pitch.
void BaseBall_Manager::Hit() {
    Thrown = false;
    // Without its collider the ball cannot be reported a second time.
    Base_Ball->require_component<engine::SphereCollider>().set_enabled(false);
    engine::Transform& effect = Hit_Partical->transform();
    // Kept from before physics takes the ball, so the effect and the feedback share the point of
    // contact. The effect uses only its x and z, with Down_Value as the height.
    const engine::Vec3 at_ball = Base_Ball->transform().position();
    effect.set_position({at_ball.x, Down_Value, at_ball.z});
    Hit_Partical->play();
    if (auto* crack = Hit_Partical->game_object().get_component<engine::AudioSource>()) crack->play();
    Score += 1;
    Score_Text->text = std::to_string(Score);
    tweens().restart(Score_Text->game_object(), "Score");
    show_result("Good Hit", {0.0f, 1.0f, 0.0f, 1.0f});
    tweens().pause(Base_Ball->child(1));
    auto& body = Base_Ball->require_component<engine::Rigidbody>();
    // The body leaves kinematic mode before the forces are added, so that they can move it.
    body.set_kinematic(false);
    body.set_use_gravity(true);
    const engine::Transform& view = Main_Cam->transform();
    // The ball leaves along the camera's view with half as much lift: a Force of 100 gives 100
    // forward and 50 up.
    body.add_force(view.forward() * Force);
    body.add_force(view.up() * (Force * 0.5f));
    Virtual_Cam->require_component<CameraShaker>().ShakeCamera(0.5f);
    if (Hit_Feedback* feedback = Feedback.try_get()) feedback->Play(Hit_Feedback::Grade::Hit, at_ball);
    // The gain stays for the rest of the round: three hits add 1.2 to the speed.
    movementSpeed += kSpeedUpPerHit;
    invoke("Throw_Ball", kNextPitchDelay);
}

// The hit button is left as it is: the swing already hid it.
void BaseBall_Manager::Missed() {
    Thrown = false;
    show_result("Missed", {1.0f, 0.0f, 0.0f, 1.0f});
    if (Hit_Feedback* feedback = Feedback.try_get())
        feedback->Play(Hit_Feedback::Grade::Miss, Base_Ball->transform().position());
    // Hidden after the feedback has taken its position; Throwing_Ball shows it again.
    Base_Ball->set_active(false);
    invoke("Throw_Ball", kNextPitchDelay);
}

// Restarting the tween lets the same text play again when two results in a row are alike.
void BaseBall_Manager::show_result(const std::string& text, engine::Vec4 colour) {
    Missed_Text->color = colour;
    Missed_Text->game_object().set_active(true);
    Missed_Text->text = text;
    tweens().restart(Missed_Text->game_object(), "Play_Animation");
}

// The star step is kHitsPerStar, apart from Goals_Required, which decides whether the round is
// passed.
void BaseBall_Manager::Percentage_Calculator() {
    contract::write_stars(store(), Score, kHitsPerStar);
}

// Throw_Ball has already written the stars, so firing FadeDelay is the only step handed over.
engine::Routine BaseBall_Manager::ActivityComplete() {
    return contract::ending({[this] { FadeDelay.invoke(); }}, OnComplete);
}

engine::Routine BaseBall_Manager::ActivityFailed() {
    return contract::ending({[this] { FadeDelay.invoke(); }}, OnFailed);
}

// The names given here are the ones used as strings above, such as "Throw_Ball" in invoke and
// "Throwing_Ball" in start_routine, so a rename has to change both. The operations under
// needs_wiring are not called by this class itself.
void BaseBall_Manager::describe(engine::ClassBuilder<BaseBall_Manager>& c) {
    c.field("manager", &BaseBall_Manager::manager)
        .field("Reset_Delay", &BaseBall_Manager::Reset_Delay)
        .field("Force", &BaseBall_Manager::Force)
        .field("movementSpeed", &BaseBall_Manager::movementSpeed)
        .field("Down_Value", &BaseBall_Manager::Down_Value)
        .field("Ai", &BaseBall_Manager::Ai)
        .field("Player", &BaseBall_Manager::Player)
        .field("AI_Ball", &BaseBall_Manager::AI_Ball)
        .field("Base_Ball", &BaseBall_Manager::Base_Ball)
        .field("Throw_Point", &BaseBall_Manager::Throw_Point)
        .field("Shoot_Button", &BaseBall_Manager::Shoot_Button)
        .field("tutorail_Panel", &BaseBall_Manager::tutorail_Panel)
        .field("Ball_Destination", &BaseBall_Manager::Ball_Destination)
        .field("Tutorial_Point", &BaseBall_Manager::Tutorial_Point)
        .field("Main_Cam", &BaseBall_Manager::Main_Cam)
        .field("Virtual_Cam", &BaseBall_Manager::Virtual_Cam)
        .field("Hit_Partical", &BaseBall_Manager::Hit_Partical)
        .field("Missed_Text", &BaseBall_Manager::Missed_Text)
        .field("Shoots_Text", &BaseBall_Manager::Shoots_Text)
        .field("Score_Text", &BaseBall_Manager::Score_Text)
        .field("Balls_Remaining", &BaseBall_Manager::Balls_Remaining)
        .field("Goals_Required", &BaseBall_Manager::Goals_Required)
        .field("Score", &BaseBall_Manager::Score)
        .field("OnComplete", &BaseBall_Manager::OnComplete)
        .field("OnFailed", &BaseBall_Manager::OnFailed)
        .field("FadeDelay", &BaseBall_Manager::FadeDelay)
        .field("Feedback", &BaseBall_Manager::Feedback)
        .operation("Throw_Ball", &BaseBall_Manager::Throw_Ball)
        .operation("Tutorial_On", &BaseBall_Manager::Tutorial_On)
        .operation("Hit_Function", &BaseBall_Manager::Hit_Function)
        .operation("Hit", &BaseBall_Manager::Hit)
        .operation("Missed", &BaseBall_Manager::Missed)
        .operation("Percentage_Calculator", &BaseBall_Manager::Percentage_Calculator)
        .routine("Throwing_Ball", &BaseBall_Manager::Throwing_Ball)
        .routine("ActivityComplete", &BaseBall_Manager::ActivityComplete)
        .routine("ActivityFailed", &BaseBall_Manager::ActivityFailed)
        .plays("Ai", {"Throw"})
        .plays("Player", {"Hit"})
        .needs_wiring({"Hit_Function", "Hit", "Missed"});
}

} // namespace game
