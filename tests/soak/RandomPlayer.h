#pragma once

#include "engine/math/Math.h"

#include <functional>
#include <vector>

namespace engine {
class World;
}

namespace soak {

class SoakRandom;
class WindowInput;

// A player who knows nothing of the game: between frames it taps whatever is clickable and on top,
// holds buttons down, drags across the screen, holds keys, scrolls, pauses and resumes, loses the
// window's focus and sits idle, each at random moments and for random lengths of time. It only ever
// acts through the window's input.
class RandomPlayer {
public:
    RandomPlayer(engine::World& world, WindowInput& input, SoakRandom& random, float dt);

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

    engine::World& world_;
    WindowInput& input_;
    SoakRandom& random_;
    float dt_;
    long frame_ = 0;
    long busy_until_ = 0;
    std::vector<Pending> pending_;
    std::vector<int> held_keys_;
};

} // namespace soak
