#pragma once

#include <string>

namespace engine {
class World;
}

namespace soak {

class WindowInput;

// The way back to the main menu that a player would find from anywhere, through input alone: close
// what covers the screen, answer dialogs, pause and exit a level, press back. It taps one button at a
// player's pace and waits while nothing it knows is on screen (the splash, a load, a cutscene).
class RecoveryPolicy {
public:
    RecoveryPolicy(engine::World& world, WindowInput& input, float dt);

    // Once a frame, before the step.
    void act();
    // The buttons it tapped, for the report of a session that did not get back.
    const std::string& tapped() const { return tapped_; }

private:
    engine::World& world_;
    WindowInput& input_;
    long pace_frames_;
    long wait_ = 0;
    bool release_next_ = false;
    std::string tapped_;
};

} // namespace soak
