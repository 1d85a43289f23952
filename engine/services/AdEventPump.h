#pragma once

#include "engine/core/World.h"

namespace engine {

// Once a frame, on the main thread, hands the advertising service's news to its listeners, then lets
// what the service has on screen act on the game: a full-screen ad holds its time (Time::hold_still),
// a banner takes its strip of the canvas (Screen::set_top_strip).
class AdEventPump : public System {
public:
    explicit AdEventPump(World& world) : world_(world) {}
    void late_update(float scaled_dt) override;

private:
    World& world_;
};

} // namespace engine
