/*
 * Runs a round of catching a thrown frisbee inside a ring. Gameplay_Started is the hub: it either
 * ends the round or picks a target, sends the cursor there and schedules Ai_Throw, which starts
 * the throw. When the frisbee arrives, Catch_Checker starts Catching, which reads in_Place, plays
 * the catch or the miss and goes back to Gameplay_Started. On_Ring and OFF_Ring keep in_Place
 * current in the meantime. Without a call to Catch_Checker after a throw, no further attempt
 * begins.
 */
#include "game/activities/Catch_nd_Throw_Manager.h"

#include "engine/anim/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TweenPlayer.h"
#include "game/activities/ActivityContract.h"
#include "game/level/Hit_Feedback.h"
#include "game/level/Props_Script.h"
#include "game/projectile/CannonController.h"

#include <algorithm>
#include <string>

namespace game {

void Catch_nd_Throw_Manager::on_start() {
    Points->text = std::to_string(Player_Points);
    Balls->text = std::to_string(Shots_Left);
    // The props are looked up on the player's first child, so that child has to carry the
    // Props_Script.
    props = engine::ref_to(&Player->child(0).require_component<Props_Script>());
    set_blend(1.0f);
    // Taken from Player at start, which replaces whatever was set in the player_Anim field.
    player_Anim = engine::ref_to(&Player->require_component<engine::Animator>());
    // The walking states carry the character: "Right" and "Left" pick them.
    player_Anim->apply_root_motion = true;
}

// The cursor closes in ever more slowly and lands only once a frame's fraction reaches 1.
void Catch_nd_Throw_Manager::on_update() {
    // No method here switches Start_Moving off, so after the first attempt the cursor goes on
    // following the latest target, even while its parent is hidden.
    if (!Start_Moving) return;
    engine::Transform& cursor = Cursor->transform();
    // Covers a share of the remaining distance per frame: a Lerp_Speed of 5 at 0.02 seconds gives
    // a tenth of it. A frame of 0.25 seconds would give 1.25, and the cap keeps the cursor from
    // overshooting.
    const float fraction = std::min(time().delta() * Lerp_Speed, 1.0f);
    cursor.set_position(glm::mix(cursor.position(), Selected_Transform->transform().position(), fraction));
}

// Stops game time until Close_Tutorial sets the scale back to 1.
void Catch_nd_Throw_Manager::Start_Tutorial() {
    Tutorail->set_active(true);
    time().set_scale(0.0f);
}

// Time runs again before Gameplay_Started schedules the first throw.
void Catch_nd_Throw_Manager::Close_Tutorial() {
    time().set_scale(1.0f);
    Tutorail->set_active(false);
    Gameplay_Started();
}

// Another way into the first attempt, with a pause in place of the tutorial.
void Catch_nd_Throw_Manager::After_Delay() {
    invoke("Gameplay_Started", 1.7f);
}

// Called at the start and after each catch or miss, so the end of the round is found here, before
// anything is set up for a new throw.
void Catch_nd_Throw_Manager::Gameplay_Started() {
    const contract::Outcome outcome = contract::decide(Shots_Left, Player_Points, kCatchesToPass);
    if (outcome != contract::Outcome::NextAttempt) {
        // The tally is reported for a won and a lost round alike; the stars are written only for a
        // won one.
        contract::report_tally(*this, {Player_Points, kCatchesToPass, "catches"});
        if (outcome == contract::Outcome::Success) {
            log().write("You Won");
            Percentage_Calculator();
        } else {
            log().write("You Lost");
        }
        contract::start_ending(*this, outcome);
        return;
    }
    contract::begin_attempt(*this, {Missed.try_get(), Feedback.try_get(), "LAST THROW"}, Shots_Left);
    // Only a new entry into the ring counts for this throw.
    in_Place = false;
    // Keeps the ring's colour in step with the flag just cleared.
    colour_ring(0);
    show_buttons(true);
    // A catch leaves the frisbee showing in the hand.
    held_frisbee().set_active(false);
    tweens().restart(Ring->child(0), "Rotating");
    // Each attempt starts the cursor from entry 0, which is why that entry is not drawn as a
    // target below.
    Cursor->transform().set_position(engine::at(Projectile_Transforms, 0)->transform().position());
    Cursor->parent()->set_active(true);
    // The last entry is never a target; with two entries the target is always the second.
    const int last = static_cast<int>(Projectile_Transforms.size()) - 1;
    // The upper bound is left out: with five entries last is 4 and the draw gives 1, 2 or 3. The
    // list needs at least two entries.
    Selected_Transform = engine::at(Projectile_Transforms, random().range(1, last));
    Start_Moving = true;
    // The cursor glides to its target during this time, while the player can still walk.
    invoke("Ai_Throw", kAimingTime);
}

// A step between invoke, which is given an operation here, and Throw_Ball, which is a routine.
void Catch_nd_Throw_Manager::Ai_Throw() {
    start_routine("Throw_Ball");
}

engine::Routine Catch_nd_Throw_Manager::Throw_Ball() {
    // Entry 1 of Ai_Pos is the facing for the throw; Catching turns the thrower to entry 0 after a
    // catch.
    AI->transform().set_rotation(engine::at(Ai_Pos, 1)->transform().rotation());
    AI->cross_fade("Throw", 0.0f);
    player_Anim->cross_fade("Catch_State", 0.0f);
    show_buttons(false);
    // Gives the throwing animation a second before the frisbee leaves.
    co_await engine::wait_seconds(1.0f);
    Shoot_Instance->Throw_Ball();
    Cursor->parent()->set_active(false);
    // Counted once the frisbee is away, so begin_attempt saw the number with this throw included
    // and the next Gameplay_Started decides on the number without it.
    Shots_Left -= 1;
    Balls->text = std::to_string(Shots_Left);
}

// Follows the button: true on press starts the walk, false on release ends it. Left and right are
// separate flags, and neither clears the other.
void Catch_nd_Throw_Manager::Move_Right(bool isPressed) {
    player_Anim->set_bool("Right", isPressed);
}

void Catch_nd_Throw_Manager::Move_Left(bool isPressed) {
    player_Anim->set_bool("Left", isPressed);
}

// Despite the parameter's name, true switches the button on and false switches it off.
void Catch_nd_Throw_Manager::Stop_Moving_Right(bool Stoped) {
    switch_button(*Right_Btn, "Right", Stoped);
}

void Catch_nd_Throw_Manager::Stop_Moving_Left(bool Stoped) {
    switch_button(*Left_Btn, "Left", Stoped);
}

// Off, the button takes no presses at all; on or off, the walk that way stops.
void Catch_nd_Throw_Manager::switch_button(engine::GameObject& button, const std::string& direction,
                                           bool on) {
    button.require_component<engine::Button>().interactable = on;
    button.require_component<engine::Image>().raycast_target = on;
    // Cleared here so that a walk held at the moment of the switch does not go on without its
    // button.
    player_Anim->set_bool(direction, false);
}

// The flag and the colour change together, so the ring shows the player what Catching will read.
void Catch_nd_Throw_Manager::On_Ring() {
    in_Place = true;
    colour_ring(1);
}

void Catch_nd_Throw_Manager::OFF_Ring() {
    in_Place = false;
    colour_ring(0);
}

// To be called once per throw, when the frisbee arrives: each call starts a routine of its own,
// which scores or misses and then leads to the next attempt.
void Catch_nd_Throw_Manager::Catch_Checker() {
    start_routine("Catching");
}

// Only where the character stands when the frisbee arrives counts. A missed frisbee stays where
// it fell.
engine::Routine Catch_nd_Throw_Manager::Catching() {
    // Read once, before the first wait, so leaving the ring during the close-up no longer changes
    // the result.
    if (!in_Place) {
        show_result("Missed", {1.0f, 0.0f, 0.0f, 1.0f});
        // With no frisbee to take a position from, only the feedback is skipped; the miss itself
        // still plays.
        const engine::GameObject* fallen = Shoot_Instance->Instanciated_Ball.try_get();
        if (Hit_Feedback* feedback = Feedback.try_get(); feedback && fallen)
            feedback->Play(Hit_Feedback::Grade::Miss, fallen->transform().position());
        player_Anim->cross_fade("Sad", 0.0f);
        co_await engine::wait_seconds(2.0f);
        Gameplay_Started();
        co_return;
    }
    AI->transform().set_rotation(engine::at(Ai_Pos, 0)->transform().rotation());
    player_Anim->cross_fade("Catch", 0.0f);
    // The close-up is a cut.
    set_blend(0.0f);
    // The blend is set to zero before this switch, or the camera would glide to the close-up.
    close_up().set_active(true);
    // Delay sets how long after the catch animation starts the frisbee shows in the hand and the
    // point is counted.
    co_await engine::wait_seconds(Delay);
    held_frisbee().set_active(true);
    // The catch counts the moment it is called: "Nice Catch" over a tally that still read the catches
    // before it would tell the player the catch went unscored.
    Player_Points += 1;
    Points->text = std::to_string(Player_Points);
    tweens().restart(Points->game_object(), "Score");
    show_result("Nice Catch", {0.0f, 1.0f, 0.0f, 1.0f});
    if (Hit_Feedback* feedback = Feedback.try_get())
        feedback->Play(Hit_Feedback::Grade::Hit, held_frisbee().transform().position());
    // Holds on to this throw's frisbee across the waits below, so the one destroyed at the end is
    // the one that was caught.
    const engine::Ref<engine::GameObject> thrown = Shoot_Instance->Instanciated_Ball;
    // The thrown frisbee's own visuals go off, as the one in the hand takes its place. The object
    // itself lives on, attached to the hand, until the end of the routine.
    thrown->child(0).require_component<engine::MeshRenderer>().set_enabled(false);
    thrown->child(1).set_active(false);
    thrown->set_parent(&held_frisbee(), false);
    thrown->transform().set_local_position(engine::Vec3(0.0f));
    // A running tween could otherwise go on moving the frisbee after it was placed in the hand.
    tweens().pause(*thrown);
    // Switched off, the body leaves the simulation: the frisbee rides in the hand.
    thrown->require_component<engine::Rigidbody>().set_enabled(false);
    // From here the pauses add up to 0.3 + 0.7 + 1.5 + 1.2 = 3.7 seconds before the next attempt.
    co_await engine::wait_seconds(0.3f);
    held_frisbee().child(0).require_component<engine::MeshRenderer>().set_enabled(true);
    co_await engine::wait_seconds(0.7f);
    player_Anim->cross_fade("Happy", 0.0f);
    co_await engine::wait_seconds(1.5f);
    // Back to the play view with a cut as well: the close-up looks at the face and the play view
    // stands behind the back, so any blend between them would pass through the head.
    close_up().set_active(false);
    co_await engine::wait_seconds(1.2f);
    // Restored only after the cut back has had its time. The one-second blend from on_start
    // therefore lasts until the first catch, and half a second applies afterwards.
    set_blend(0.5f);
    // Destroyed before the next attempt, which hides the hand's frisbee and leads to a new throw.
    world().destroy(*thrown);
    Gameplay_Started();
}

// Entry 0 of Ring_Colors is for a player outside the ring, entry 1 for one inside. The first child
// is also the part that Gameplay_Started sets rotating.
void Catch_nd_Throw_Manager::colour_ring(int index) {
    Ring->child(0).require_component<engine::MeshRenderer>().material().color =
        engine::at(Ring_Colors, index);
}

void Catch_nd_Throw_Manager::show_buttons(bool shown) {
    Right_Btn->set_active(shown);
    Left_Btn->set_active(shown);
}

// Shown here, as each attempt's start takes it down.
void Catch_nd_Throw_Manager::show_result(const std::string& text, engine::Vec4 colour) {
    Missed->game_object().set_active(true);
    Missed->text = text;
    Missed->color = colour;
    tweens().restart(Missed->game_object(), "Play_Animation");
}

void Catch_nd_Throw_Manager::set_blend(float seconds) {
    Main_Cam->require_component<engine::CameraBrain>().set_default_blend(seconds);
}

// Reads props, so it can be used only after on_start has set it.
engine::GameObject& Catch_nd_Throw_Manager::held_frisbee() const {
    return *engine::at(props->Frisbee, 0);
}

engine::GameObject& Catch_nd_Throw_Manager::close_up() const {
    return engine::at(Cams, 0)->game_object();
}

// The star step is kCatchesPerStar, apart from kCatchesToPass, which decides whether the round is
// won.
void Catch_nd_Throw_Manager::Percentage_Calculator() {
    contract::write_stars(store(), Player_Points, kCatchesPerStar);
}

// The stars are written in Gameplay_Started, so only FadeDelay is left to fire as a step of the
// ending.
engine::Routine Catch_nd_Throw_Manager::ActivityComplete() {
    return contract::ending({[this] { FadeDelay.invoke(); }}, OnComplete);
}

engine::Routine Catch_nd_Throw_Manager::ActivityFailed() {
    return contract::ending({[this] { FadeDelay.invoke(); }}, OnFailed);
}

// The strings match those passed to invoke and start_routine above, such as "Ai_Throw" and
// "Catching", and have to change with them. The operations under needs_wiring have no caller in
// this class.
void Catch_nd_Throw_Manager::describe(engine::ClassBuilder<Catch_nd_Throw_Manager>& c) {
    c.field("player_Anim", &Catch_nd_Throw_Manager::player_Anim)
        .field("AI", &Catch_nd_Throw_Manager::AI)
        .field("Ring", &Catch_nd_Throw_Manager::Ring)
        .field("Ai_Pos", &Catch_nd_Throw_Manager::Ai_Pos)
        .field("Shoot_Instance", &Catch_nd_Throw_Manager::Shoot_Instance)
        .field("Ring_Colors", &Catch_nd_Throw_Manager::Ring_Colors)
        .field("Cams", &Catch_nd_Throw_Manager::Cams)
        .field("Tutorail", &Catch_nd_Throw_Manager::Tutorail)
        .field("Cursor", &Catch_nd_Throw_Manager::Cursor)
        .field("Player", &Catch_nd_Throw_Manager::Player)
        .field("Right_Btn", &Catch_nd_Throw_Manager::Right_Btn)
        .field("Left_Btn", &Catch_nd_Throw_Manager::Left_Btn)
        .field("Points", &Catch_nd_Throw_Manager::Points)
        .field("Balls", &Catch_nd_Throw_Manager::Balls)
        .field("Missed", &Catch_nd_Throw_Manager::Missed)
        .field("Shots_Left", &Catch_nd_Throw_Manager::Shots_Left)
        .field("Main_Cam", &Catch_nd_Throw_Manager::Main_Cam)
        .field("Lerp_Speed", &Catch_nd_Throw_Manager::Lerp_Speed)
        .field("Projectile_Transforms", &Catch_nd_Throw_Manager::Projectile_Transforms)
        .field("Delay", &Catch_nd_Throw_Manager::Delay)
        .field("OnComplete", &Catch_nd_Throw_Manager::OnComplete)
        .field("OnFailed", &Catch_nd_Throw_Manager::OnFailed)
        .field("FadeDelay", &Catch_nd_Throw_Manager::FadeDelay)
        .field("Feedback", &Catch_nd_Throw_Manager::Feedback)
        .operation("Start_Tutorial", &Catch_nd_Throw_Manager::Start_Tutorial)
        .operation("Close_Tutorial", &Catch_nd_Throw_Manager::Close_Tutorial)
        .operation("After_Delay", &Catch_nd_Throw_Manager::After_Delay)
        .operation("Gameplay_Started", &Catch_nd_Throw_Manager::Gameplay_Started)
        .operation("Ai_Throw", &Catch_nd_Throw_Manager::Ai_Throw)
        .operation("Move_Right", &Catch_nd_Throw_Manager::Move_Right)
        .operation("Move_Left", &Catch_nd_Throw_Manager::Move_Left)
        .operation("Stop_Moving_Right", &Catch_nd_Throw_Manager::Stop_Moving_Right)
        .operation("Stop_Moving_Left", &Catch_nd_Throw_Manager::Stop_Moving_Left)
        .operation("On_Ring", &Catch_nd_Throw_Manager::On_Ring)
        .operation("OFF_Ring", &Catch_nd_Throw_Manager::OFF_Ring)
        .operation("Catch_Checker", &Catch_nd_Throw_Manager::Catch_Checker)
        .operation("Percentage_Calculator", &Catch_nd_Throw_Manager::Percentage_Calculator)
        .routine("ActivityComplete", &Catch_nd_Throw_Manager::ActivityComplete)
        .routine("ActivityFailed", &Catch_nd_Throw_Manager::ActivityFailed)
        .routine("Throw_Ball", &Catch_nd_Throw_Manager::Throw_Ball)
        .routine("Catching", &Catch_nd_Throw_Manager::Catching)
        .plays("AI", {"Throw"})
        .plays("Player", {"Catch_State", "Catch", "Happy", "Sad"})
        .sets("Player", {"Right", "Left"})
        .needs_wiring({"Catch_Checker", "Move_Right", "Move_Left", "On_Ring", "OFF_Ring"});
}

} // namespace game
