#include "tests/soak/RecoveryPolicy.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "tests/soak/WindowInput.h"

#include <algorithm>
#include <cmath>

namespace soak {

namespace {

// What leads out, best first. Exit leaves a level from its pause and result panels; Close, Not_Now,
// the rejects and Back shut what covers the screen or step back one screen; Pause opens the panel
// with Exit on it; Skip ends a cutscene that hides the pause button.
constexpr const char* kWayOut[] = {"Exit", "Close", "Not_Now", "Reject_All", "Reject",
                                   "Back", "Pause", "Skip",    "Resume"};

} // namespace

RecoveryPolicy::RecoveryPolicy(engine::World& world, WindowInput& input, float dt)
    : world_(world), input_(input), pace_frames_(std::max(1L, std::lround(0.4f / dt))) {}

void RecoveryPolicy::act() {
    if (release_next_) {
        input_.pointer_up(input_.pointer());
        release_next_ = false;
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    const std::vector<Clickable> list = clickable_buttons(world_);
    for (const char* name : kWayOut) {
        const Clickable* c = find_clickable(list, name);
        if (!c) continue;
        input_.pointer_down(c->point);
        release_next_ = true;
        wait_ = pace_frames_;
        if (!tapped_.empty()) tapped_ += ", ";
        tapped_ += c->button->game_object().path();
        return;
    }
}

} // namespace soak
