#pragma once

#include "engine/math/Math.h"

#include <functional>
#include <vector>

namespace engine {
class World;
}

namespace soak {

struct Clickable;
class SoakRandom;
class WindowInput;

// A player who knows nothing of the game: between frames it taps whatever is clickable and on top,
// holds buttons down, drags across the screen, holds keys, scrolls, pauses and resumes, loses the
// window's focus and sits idle, each at random moments and for random lengths of time. It only ever
// acts through the window's input. A player heading on picks the buttons that lead on more often than
// the others (still every button now and then), so sessions get deep into levels and to their ends.
class RandomPlayer {
public:
    RandomPlayer(engine::World& world, WindowInput& input, SoakRandom& random, float dt, bool heading_on);

    // Once a frame, before the step.
    void act();
    // Lets go of everything held (the pointer, keys), at once, as a hand leaving the device would.
    void let_go();

private:
    struct Pending {
        long due;
        std::function<void()> run;
    };
    void plan();
    void at(long frames_from_now, std::function<void()> run);
    long frames(float seconds) const;
    void plan_tap(bool pause_or_resume);
    void plan_hold();
    void plan_drag();
    void plan_key();
    engine::Vec2 random_point();
    const Clickable* pick(const std::vector<Clickable>& list);

    engine::World& world_;
    WindowInput& input_;
    SoakRandom& random_;
    float dt_;
    bool heading_on_;
    long frame_ = 0;
    long busy_until_ = 0;
    std::vector<Pending> pending_;
    std::vector<int> held_keys_;
};

} // namespace soak
