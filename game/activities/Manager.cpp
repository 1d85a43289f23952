#include "game/activities/Manager.h"

#include "engine/anim/Animator.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/ui/TweenPlayer.h"
#include "game/activities/ActivityContract.h"
#include "game/decor/Bounce_Sound.h"
#include "game/level/Game_Manager.h"
#include "game/level/Hit_Feedback.h"
#include "game/level/Props_Script.h"
#include "game/projectile/CannonController.h"

#include <string>

namespace game {

void Manager::on_start() {
    Player = engine::ref_to(&contract::player_animator(*manager));
    // Props has to be found before the next line takes the ball for the hand from it.
    Props = engine::ref_to(&contract::player_props(*manager));
    Player_Ball = engine::at(Props->Basket_Ball, 0);
    Shoots_Text->text = std::to_string(Balls_Remaining);
    Goal_Text->text = std::to_string(Goals);
    Board_Text->text = std::to_string(Goals);
}

engine::GameObject& Manager::pointer_tween() const {
    return Ball_Pointer->child(0);
}

void Manager::Shoot_Function() {
    start_routine("Shoot");
}

// A shot lasts 4.275 s from the tap to the next decision, well past the launcher's cooldown.
engine::Routine Manager::Shoot() {
    // The waits add up as 0.75 + 0.025 + 3.5 s. The ball is counted at the tap, before it is
    // launched.
    Player_Ball->set_active(true);
    Tutorail_Close();
    Player->cross_fade("Throw", 0.0f);
    Throw->play();
    Balls_Remaining -= 1;
    Shoots_Text->text = std::to_string(Balls_Remaining);
    tweens().restart("Used");
    Shoot_Button->set_active(false);
    // The pointer's tween is paused, not reset, and Reset__Ball lets it play on from where it
    // stopped.
    tweens().pause(pointer_tween());
    Ball_Pointer->set_active(false);
    co_await engine::wait_seconds(0.75f);
    Projectile_Shoot->Fire();
    shot_open_ = true;
    // If the hoop parts had been touched 4 times by now, a basket that still finds 4 is a swish,
    // and one that finds 5 is an ordinary goal.
    touches_at_launch_ = hoop_touches();
    // Without a floor reference on_update calls no miss, and a shot that stays open is settled by
    // Reset__Ball.
    if (const Bounce_Sound* floor = Floor_Bounce.try_get()) landings_at_launch_ = floor->landings();
    // The ball in the hand goes just after the launched one appears.
    co_await engine::wait_seconds(0.025f);
    Player_Ball->set_active(false);
    co_await engine::wait_seconds(3.5f);
    Reset__Ball();
}

// A ball that never came down (resting on the rim) is a miss all the same once the shot resolves.
// The next shot is armed in the same frame, so that miss is heard, not called: a callout would
// outstay its shot.
void Manager::Reset__Ball() {
    if (shot_open_) {
        shot_open_ = false;
        if (Hit_Feedback* feedback = Feedback.try_get())
            feedback->Play(Hit_Feedback::Grade::Miss, Goal_Partical->transform().position());
    }
    const contract::Outcome outcome = contract::decide(Balls_Remaining, Goals, Goals_Required);
    if (outcome != contract::Outcome::NextAttempt)
        contract::report_tally(*this, {Goals, Goals_Required, "baskets"});
    if (contract::start_ending(*this, outcome)) return;
    contract::begin_attempt(*this, {nullptr, Feedback.try_get(), "LAST BALL"}, Balls_Remaining);
    Shoot_Button->set_active(true);
    tweens().play(pointer_tween());
    Ball_Pointer->set_active(true);
}

// Every report counts, whenever it comes: a basket after the last decision still shows on the
// boards but cannot change an ending already under way.
void Manager::Goal() {
    Goal_Partical->play();
    Goal_Partical->game_object().require_component<engine::AudioSource>().play();
    Goals += 1;
    Goal_Text->text = std::to_string(Goals);
    Board_Text->text = std::to_string(Goals);
    // Speed is used as the tween's duration, so a smaller value makes the pointer swing faster:
    // three goals shorten it by 0.39.
    Speed -= 0.13f;
    tweens().set_duration(pointer_tween(), Speed);
    tweens().restart("Goal");
    Goal_Sound->play();
    // This has to be read before the shot is closed on the next line. A basket that comes after
    // its shot was called a miss still scores but is not a swish.
    const bool swish = shot_open_ && hoop_touches() == touches_at_launch_;
    // Closing the shot here keeps the ball's later landing on the floor from being called a miss.
    shot_open_ = false;
    if (Hit_Feedback* feedback = Feedback.try_get())
        feedback->Show(swish ? Hit_Feedback::Grade::Best : Hit_Feedback::Grade::Hit,
                       Goal_Partical->transform().position(), swish ? "SWISH" : "+1");
}

// The first touch of the floor by a ball not seen there before is this shot's landing: balls of
// earlier shots that still bounce about have been seen.
void Manager::on_update() {
    const Bounce_Sound* floor = Floor_Bounce.try_get();
    // A shot that has already scored or been missed is skipped, as is a frame without a new
    // landing.
    if (!shot_open_ || !floor || floor->landings() == landings_at_launch_) return;
    call_miss(floor->last_landing());
}

// Adds up the contacts of all hoop parts, leaving out empty references. The sum does not show
// which part was touched.
int Manager::hoop_touches() const {
    int touches = 0;
    for (const auto& part : Hoop_Bounces)
        if (const Bounce_Sound* bounce = part.try_get()) touches += bounce->contacts();
    return touches;
}

void Manager::call_miss(engine::Vec3 point) {
    // Clearing the flag first means neither on_update nor Reset__Ball can report the same shot
    // again.
    shot_open_ = false;
    if (Hit_Feedback* feedback = Feedback.try_get()) feedback->Show(Hit_Feedback::Grade::Miss, point, "MISS");
}

void Manager::Tutorail_On() {
    // When open_tutorial returns false, the counter and the button's first child are left alone.
    if (!contract::open_tutorial(time(), tutorail, *tutorail_Panel)) return;
    tutorail = 1;
    Shoot_Button->child(0).set_active(true);
}

// Shoot calls this on every shot, tutorial or not. It also hides the shoot button, which
// Reset__Ball brings back if another shot is due.
void Manager::Tutorail_Close() {
    contract::close_tutorial(time(), *tutorail_Panel);
    Shoot_Button->child(0).set_active(false);
    Shoot_Button->set_active(false);
}

void Manager::Percentage_Calculator() {
    contract::write_stars(store(), Goals, kGoalsPerStar);
}

engine::Routine Manager::ActivityComplete() {
    // The stars are written as a step of the successful ending, listed after FadeDelay, so a
    // basket that drops in before that step still counts toward them.
    return contract::ending({[this] { FadeDelay.invoke(); }, [this] { Percentage_Calculator(); }},
                            OnComplete);
}

engine::Routine Manager::ActivityFailed() {
    return contract::ending({[this] { FadeDelay.invoke(); }}, OnFailed);
}

void Manager::describe(engine::ClassBuilder<Manager>& c) {
    c.field("manager", &Manager::manager)
        .field("Projectile_Shoot", &Manager::Projectile_Shoot)
        .field("Goal_Partical", &Manager::Goal_Partical)
        .field("tutorail_Panel", &Manager::tutorail_Panel)
        .field("Ball_Pointer", &Manager::Ball_Pointer)
        .field("Shoot_Button", &Manager::Shoot_Button)
        .field("Goal_Sound", &Manager::Goal_Sound)
        .field("Throw", &Manager::Throw)
        .field("Balls_Remaining", &Manager::Balls_Remaining)
        .field("Goals_Required", &Manager::Goals_Required)
        .field("Shoots_Text", &Manager::Shoots_Text)
        .field("Goal_Text", &Manager::Goal_Text)
        .field("Board_Text", &Manager::Board_Text)
        .field("OnComplete", &Manager::OnComplete)
        .field("OnFailed", &Manager::OnFailed)
        .field("FadeDelay", &Manager::FadeDelay)
        .field("Feedback", &Manager::Feedback)
        .field("Hoop_Bounces", &Manager::Hoop_Bounces)
        .field("Floor_Bounce", &Manager::Floor_Bounce)
        .operation("Shoot_Function", &Manager::Shoot_Function)
        .operation("Reset__Ball", &Manager::Reset__Ball)
        .operation("Goal", &Manager::Goal)
        .operation("Tutorail_On", &Manager::Tutorail_On)
        .operation("Tutorail_Close", &Manager::Tutorail_Close)
        .operation("Percentage_Calculator", &Manager::Percentage_Calculator)
        .routine("Shoot", &Manager::Shoot)
        .routine("ActivityComplete", &Manager::ActivityComplete)
        .routine("ActivityFailed", &Manager::ActivityFailed)
        .plays("manager.Player", {"Throw"})
        .needs_wiring({"Shoot_Function", "Goal"});
}

} // namespace game
