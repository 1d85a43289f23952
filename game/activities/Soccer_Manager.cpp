/*
 * Runs the soccer round as a loop of delayed calls. Throw_Ball decides between another ball and an
 * ending; another ball means the Throwing_Ball routine, which winds up, launches and keeps the new
 * ball in Temp_Ball. The level then reports the hit window and any miss, and the button reports
 * the kick. A kick in the window or a miss schedules Throw_Ball again, which closes the loop.
 * Temp_Ball, Is_Hitable and the tally are shared by these steps, so their delays must keep the
 * order launch, kick, point, decision.
 */
#include "game/activities/Soccer_Manager.h"

#include "engine/anim/Animator.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/TweenPlayer.h"
#include "game/activities/ActivityContract.h"
#include "game/decor/CameraShaker.h"
#include "game/level/Game_Manager.h"
#include "game/level/Hit_Feedback.h"
#include "game/projectile/CannonController.h"

#include <string>

namespace game {

// Root motion stays on for the whole round; Throw_Ball turns it off again before an ending starts.
void Soccer_Manager::on_start() {
    contract::player_animator(*manager).apply_root_motion = true;
}

// Each ball's cycle comes back here, so this is the one place where the round can end. Stars are
// written only on success, and before the ending starts.
void Soccer_Manager::Throw_Ball() {
    const contract::Outcome outcome = contract::decide(Balls_Remaining, Score, Goals_Required);
    if (outcome == contract::Outcome::NextAttempt) {
        start_routine("Throwing_Ball");
        return;
    }
    contract::report_tally(*this, {Score, Goals_Required, "goals"});
    if (outcome == contract::Outcome::Success) Percentage_Calculator();
    contract::player_animator(*manager).apply_root_motion = false;
    contract::start_ending(*this, outcome);
}

// The count drops at the wind-up, so the decision after the last ball finds none left.
engine::Routine Soccer_Manager::Throwing_Ball() {
    // This pause comes before the reset, so the last ball's result stays readable for Reset_Delay.
    co_await engine::wait_seconds(Reset_Delay);
    // The ball begins with the wind-up: the last one's result goes, and the last ball is called.
    contract::begin_attempt(*this, {Missed_Text.try_get(), Feedback.try_get(), "LAST BALL"}, Balls_Remaining);
    Fake_Ball->set_active(true);
    // The first ball is kicked from the tutorial panel, not from the button.
    if (tutorail != 0) {
        Shoot_Button->set_active(true);
        tweens().restart(*Shoot_Button);
    }
    Balls_Remaining -= 1;
    Shoots_Text->text = std::to_string(Balls_Remaining);
    tweens().restart("Used");
    Ai->cross_fade("Hit", 0.5f);
    co_await engine::wait_seconds(Throw_Delay);
    Fake_Ball->set_active(false);
    Shoot_Script->Throw_Ball();
    // Read straight after the launch, because the kick, the point and the miss all act on this
    // reference.
    Temp_Ball = Shoot_Script->Instanciated_Ball;
}

// The first window to open freezes the game under the tutorial.
void Soccer_Manager::Is_Hit_Able(bool Can_Hit) {
    Tutorial_On();
    // Follows every report, so a false closes the window again.
    Is_Hitable = Can_Hit;
}

// Nothing cancels what a kick inside the window schedules: its point and its next throw follow.
void Soccer_Manager::Hit_Function() {
    contract::close_tutorial(time(), *tutorail_Panel);
    Player->cross_fade("Hit", 0.0f);
    Shoot_Button->set_active(false);
    if (!Is_Hitable) return;
    invoke("Apply_Force", Force_Delay);
    invoke("Throw_Ball", kNextThrowDelay);
    invoke("Add_Score", kPointDelay);
}

// The two pushes add up: with Force at 400 the ball gets 400 along the aim's forward axis and 200
// along its up axis, about 27 degrees above forward.
void Soccer_Manager::Apply_Force() {
    auto& body = Temp_Ball->require_component<engine::Rigidbody>();
    // Through kinematic and back: the kick replaces the flight rather than adding to it.
    body.set_kinematic(true);
    body.set_kinematic(false);
    const engine::Transform& aim = Goal->transform();
    body.add_force(aim.forward() * Force);
    body.add_force(aim.up() * (Force * 0.5f));
    engine::Transform& effect = Hit_Partical->transform();
    const engine::Vec3 spot = effect.position();
    // Only the height changes, to Down_Value; x and z stay where the effect already was.
    effect.set_position({spot.x, Down_Value, spot.z});
    Hit_Partical->play();
    // The sound is optional and skipped when the effect has no audio source, whereas the camera
    // shaker is required.
    if (auto* thud = Hit_Partical->game_object().get_component<engine::AudioSource>()) thud->play();
    Virtual_Cam->require_component<CameraShaker>().ShakeCamera(0.5f);
}

// Runs 1.5 s after the kick, while Temp_Ball is still the kicked ball: a new one is stored only
// after the next decision and both throw delays.
void Soccer_Manager::Add_Score() {
    Score += 1;
    Score_Text->text = std::to_string(Score);
    tweens().restart("Score");
    show_result("Good Hit", {0.0f, 1.0f, 0.0f, 1.0f});
    if (Hit_Feedback* feedback = Feedback.try_get())
        feedback->Play(Hit_Feedback::Grade::Hit, Temp_Ball->transform().position());
    tweens().pause(Temp_Ball->child(0));
    // Untagged, the kicked ball no longer sets off the level's volumes.
    Temp_Ball->set_tag("Untagged");
    // High drag brakes the ball once the point is given, so it does not keep its full speed.
    Temp_Ball->require_component<engine::Rigidbody>().set_drag(5.0f);
}

// Temp_Ball's position feeds the feedback, so the destroy has to come after it. The next decision
// follows 2 s later, the same delay as after a kick.
void Soccer_Manager::Missed() {
    Shoot_Button->set_active(false);
    show_result("Missed", {1.0f, 0.0f, 0.0f, 1.0f});
    if (Hit_Feedback* feedback = Feedback.try_get())
        feedback->Play(Hit_Feedback::Grade::Miss, Temp_Ball->transform().position());
    world().destroy(*Temp_Ball);
    invoke("Throw_Ball", kNextThrowDelay);
}

// Hits and misses share the one label, so colour and text are both set each time; otherwise a
// "Missed" could appear in the green of the last hit.
void Soccer_Manager::show_result(const std::string& text, engine::Vec4 colour) {
    Missed_Text->color = colour;
    Missed_Text->game_object().set_active(true);
    Missed_Text->text = text;
    tweens().restart("Play_Animation");
}

void Soccer_Manager::Tutorial_On() {
    // The counter rises only when the panel really opened. Throwing_Ball reads it too: while it is
    // zero, the kick button stays hidden at the wind-up.
    if (contract::open_tutorial(time(), tutorail, *tutorail_Panel)) tutorail += 1;
}

void Soccer_Manager::Percentage_Calculator() {
    contract::write_stars(store(), Score, kPointsPerStar);
}

// No stars are written here, since Throw_Ball has done so already. The step captures this, so the
// component must outlive the routine.
engine::Routine Soccer_Manager::ActivityComplete() {
    return contract::ending({[this] { FadeDelay.invoke(); }}, OnComplete);
}

engine::Routine Soccer_Manager::ActivityFailed() {
    return contract::ending({[this] { FadeDelay.invoke(); }}, OnFailed);
}

// The strings passed to start_routine and invoke match names registered here, so a rename must
// change both. The three operations under needs_wiring are those this class never calls itself.
void Soccer_Manager::describe(engine::ClassBuilder<Soccer_Manager>& c) {
    c.field("manager", &Soccer_Manager::manager)
        .field("Reset_Delay", &Soccer_Manager::Reset_Delay)
        .field("Throw_Delay", &Soccer_Manager::Throw_Delay)
        .field("Force", &Soccer_Manager::Force)
        .field("Down_Value", &Soccer_Manager::Down_Value)
        .field("Force_Delay", &Soccer_Manager::Force_Delay)
        .field("Shoot_Script", &Soccer_Manager::Shoot_Script)
        .field("Ai", &Soccer_Manager::Ai)
        .field("Player", &Soccer_Manager::Player)
        .field("Fake_Ball", &Soccer_Manager::Fake_Ball)
        .field("Shoot_Button", &Soccer_Manager::Shoot_Button)
        .field("tutorail_Panel", &Soccer_Manager::tutorail_Panel)
        .field("Virtual_Cam", &Soccer_Manager::Virtual_Cam)
        .field("Goal", &Soccer_Manager::Goal)
        .field("Hit_Partical", &Soccer_Manager::Hit_Partical)
        .field("Missed_Text", &Soccer_Manager::Missed_Text)
        .field("Shoots_Text", &Soccer_Manager::Shoots_Text)
        .field("Score_Text", &Soccer_Manager::Score_Text)
        .field("Balls_Remaining", &Soccer_Manager::Balls_Remaining)
        .field("Goals_Required", &Soccer_Manager::Goals_Required)
        .field("Score", &Soccer_Manager::Score)
        .field("OnComplete", &Soccer_Manager::OnComplete)
        .field("OnFailed", &Soccer_Manager::OnFailed)
        .field("FadeDelay", &Soccer_Manager::FadeDelay)
        .field("Feedback", &Soccer_Manager::Feedback)
        .operation("Throw_Ball", &Soccer_Manager::Throw_Ball)
        .operation("Is_Hit_Able", &Soccer_Manager::Is_Hit_Able)
        .operation("Hit_Function", &Soccer_Manager::Hit_Function)
        .operation("Apply_Force", &Soccer_Manager::Apply_Force)
        .operation("Add_Score", &Soccer_Manager::Add_Score)
        .operation("Missed", &Soccer_Manager::Missed)
        .operation("Tutorial_On", &Soccer_Manager::Tutorial_On)
        .operation("Percentage_Calculator", &Soccer_Manager::Percentage_Calculator)
        .routine("Throwing_Ball", &Soccer_Manager::Throwing_Ball)
        .routine("ActivityComplete", &Soccer_Manager::ActivityComplete)
        .routine("ActivityFailed", &Soccer_Manager::ActivityFailed)
        .plays("Ai", {"Hit"})
        .plays("Player", {"Hit"})
        .needs_wiring({"Hit_Function", "Is_Hit_Able", "Missed"});
}

} // namespace game
