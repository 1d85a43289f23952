/*
 * Carries the rules activities share between attempts and at their end. decide() turns the
 * counters into an outcome, start_ending() starts the matching routine by name and shows the
 * result on the player, and ending() supplies a routine that waits before raising the final event.
 * The HUD and the result view are looked up at each call, and a scene without them skips those
 * steps.
 */
#include "game/activities/ActivityContract.h"

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/level/Game_Manager.h"
#include "game/level/Hit_Feedback.h"
#include "game/level/Props_Script.h"
#include "game/level/Result_View.h"
#include "game/level/Ui_Manager.h"
#include "game/shell/ProgressKeys.h"

namespace game::contract {

namespace {

Ui_Manager* find_hud(engine::Behaviour& activity) {
    // Looks at the root objects themselves, not their children, so a HUD placed deeper is not
    // found.
    for (const auto& root : activity.world().roots())
        if (auto* hud = root->get_component<Ui_Manager>()) return hud;
    return nullptr;
}

} // namespace

Outcome decide(int attempts_left, int successes, int required) {
    // Attempts left are tested first: 3 of 3 with one left still goes on, while with none left 3
    // of 3 succeeds and 2 of 3 fails.
    if (attempts_left >= 1) return Outcome::NextAttempt;
    return successes >= required ? Outcome::Success : Outcome::Failure;
}

int stars(int successes, int divisor) {
    if (divisor <= 0) throw engine::EngineError("a stars divisor must be positive");
    // Integer division drops the remainder: 7 successes with a divisor of 3 give 2 stars.
    return successes / divisor;
}

void write_stars(engine::Store& store, int successes, int divisor) {
    progress::set_stars(store, stars(successes, divisor));
}

void begin_attempt(engine::Behaviour& activity, const Attempt_Texts& texts, int attempts_left) {
    if (texts.result) texts.result->game_object().set_active(false);
    if (texts.feedback) texts.feedback->Clear();
    // Comes after the clearing above, which every attempt needs, whether or not it is the last.
    if (attempts_left != 1 || texts.last_call.empty()) return;
    if (Ui_Manager* hud = find_hud(activity)) hud->Call_Last_Attempt(texts.last_call);
}

void report_tally(engine::Behaviour& activity, const Tally& tally) {
    if (Ui_Manager* hud = find_hud(activity)) hud->Show_Tally(tally.scored, tally.needed, tally.unit);
}

bool start_ending(engine::Behaviour& activity, Outcome outcome) {
    switch (outcome) {
    case Outcome::NextAttempt:
        return false;
    case Outcome::Success:
        activity.start_routine("ActivityComplete");
        break;
    case Outcome::Failure:
        activity.start_routine("ActivityFailed");
        break;
    }
    // NextAttempt has already returned, so false here means a failure.
    show_on_player(activity, outcome == Outcome::Success);
    return true;
}

void show_on_player(engine::Behaviour& activity, bool passed) {
    for (const auto& root : activity.world().roots())
        if (auto* view = root->get_component<Result_View>()) {
            view->Show_Result(passed);
            return;
        }
}

// The steps come by value: a routine keeps its arguments for as long as it runs.
engine::Routine ending(std::vector<std::function<void()>> before_wait, const engine::Event& final_event) {
    for (const auto& step : before_wait)
        step();
    co_await engine::wait_seconds(kEndingDelay);
    // Held by reference across the wait, unlike the steps, so the event's owner must outlive the
    // routine.
    final_event.invoke();
}

bool open_tutorial(engine::Time& time, int tutorial_counter, engine::GameObject& panel) {
    if (tutorial_counter != 0) return false;
    // Scaled time stops, so a tween on the panel moves only if it is `unscaled`.
    time.set_scale(0.0f);
    panel.set_active(true);
    return true;
}

void close_tutorial(engine::Time& time, engine::GameObject& panel) {
    time.set_scale(1.0f);
    panel.set_active(false);
}

engine::Animator& player_animator(const Game_Manager& manager) {
    return manager.Player->require_component<engine::Animator>();
}

Props_Script& player_props(const Game_Manager& manager) {
    return manager.Player->child(0).require_component<Props_Script>();
}

} // namespace game::contract
