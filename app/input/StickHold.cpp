#include "app/input/StickHold.h"

#include "app/input/ButtonFocus.h"
#include "app/input/InputListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"

namespace app {

void StickHold::update(float stick_x) {
    engine::Button* wanted = nullptr;
    if (stick_x >= kHoldAt || stick_x <= -kHoldAt) {
        // The pad furthest that way, if it sits on that half of the screen.
        const float side = stick_x > 0.0f ? 1.0f : -1.0f;
        const float middle = world_.services().screen().canvas_size().x * 0.5f;
        float best = 0.0f;
        for (const ButtonFocus::Candidate& c : ButtonFocus::usable(world_, true)) {
            const float out = (c.rect.center().x - middle) * side;
            if (out > best) {
                best = out;
                wanted = c.button;
            }
        }
    }
    engine::Button* held = holding_.try_get();
    // Hidden or disabled, the pad has let go by itself.
    if (held && !held->held()) {
        holding_ = {};
        held = nullptr;
    }
    if (held == wanted) return;
    let_go();
    // Already held by the pointer: the pointer's to let go.
    if (!wanted || wanted->held()) return;
    bool pressed = false;
    const std::string path = wanted->game_object().path();
    world_.guarded(*wanted, "press", [&] { pressed = wanted->press(); });
    if (!pressed) return;
    holding_ = engine::ref_to(wanted);
    if (listener_) listener_->pressed(path);
}

void StickHold::let_go() {
    engine::Button* held = holding_.try_get();
    holding_ = {};
    if (!held || !held->held()) return;
    bool released = false;
    const std::string path = held->game_object().path();
    world_.guarded(*held, "release", [&] { released = held->release(); });
    if (released && listener_) listener_->released(path);
}

} // namespace app
