#pragma once

#include "engine/core/World.h"

namespace engine {

// Once a frame, on the main thread, hands the advertising service's news to its listeners. Ads run
// on unscaled time: a paused game still finishes loading and closing them.
class AdEventPump : public System {
public:
    explicit AdEventPump(World& world) : world_(world) {}
    void late_update(float scaled_dt) override;

private:
    World& world_;
};

} // namespace engine
