#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Behaviour;
class GameObject;
class Store;
class Text;
class Time;
} // namespace engine

namespace game {
class Game_Manager;
class Hit_Feedback;
class Props_Script;
} // namespace game

// How every activity ends, and the tutorial pause four of them share. Each activity class keeps its
// own counters, divisor, step order and operation names, and calls these for the shared rules.
namespace game::contract {

// Seconds between the start of an ending and its final event.
inline constexpr float kEndingDelay = 0.75f;

enum class Outcome { NextAttempt, Success, Failure };

// The ending decision, taken once an attempt is fully resolved: attempts left go on; otherwise the
// successes meet the requirement (equality passes) or they do not.
Outcome decide(int attempts_left, int successes, int required);

// Stars are the successes in whole multiples of the divisor; nothing clamps them.
int stars(int successes, int divisor);
// Writes "Stars" for a success. Failures never write it.
void write_stars(engine::Store& store, int successes, int divisor);

// What an activity tells the player between its attempts. Each result is told once: in the
// activity's own result label on the HUD where it has one, otherwise by the level's callout in the
// world. As the next attempt begins, the last result goes from both; as the last attempt begins, the
// HUD calls it ("LAST BALL"), so the call is never heard once the level is decided.
struct Attempt_Texts {
    engine::Text* result = nullptr;   // the activity's result label, if it has one
    Hit_Feedback* feedback = nullptr; // the level's callout and effects, if it has them
    std::string last_call;
};
// `attempts_left` counts the attempt that begins.
void begin_attempt(engine::Behaviour& activity, const Attempt_Texts& texts, int attempts_left);

// What an ending tells the player on the result panel: what was scored against what passing
// needed, in the activity's unit.
struct Tally {
    int scored = 0;
    int needed = 0;
    std::string unit;
};
// Hands the tally to the scene's HUD, if it has one; every activity calls it as it ends.
void report_tally(engine::Behaviour& activity, const Tally& tally);

// Starts the ending the outcome calls for, by the routine names every activity registers
// ("ActivityComplete" or "ActivityFailed"), shows it on the player, and returns true; returns false
// for another attempt, which the caller re-arms its own way.
bool start_ending(engine::Behaviour& activity, Outcome outcome);
// The character takes the result the moment it is decided, in the scene's result view if it has
// one: the cheer or the slump is well under way, and the view on it, before the panel comes up.
void show_on_player(engine::Behaviour& activity, bool passed);

// An ending: `before_wait` runs in order in the frame it starts (FadeDelay and, for some
// activities, the stars), then 0.75 s of scaled time, then `final_event`.
engine::Routine ending(std::vector<std::function<void()>> before_wait, const engine::Event& final_event);

// The one-time tutorial pause. `open` freezes the game under the panel and returns true the first
// time (counter 0), and does nothing afterwards; the caller marks its counter its own way.
bool open_tutorial(engine::Time& time, int tutorial_counter, engine::GameObject& panel);
// Closing never tests the counter: the game runs again and the panel goes.
void close_tutorial(engine::Time& time, engine::GameObject& panel);

// The chosen character as the activities reach it: the player container carries the animator, and
// its first child (the model the bootstrap put first) carries the prop groups.
engine::Animator& player_animator(const Game_Manager& manager);
Props_Script& player_props(const Game_Manager& manager);

} // namespace game::contract
