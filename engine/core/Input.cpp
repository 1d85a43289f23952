/*
 * Turns what was fed between frames into the values read during a frame. The setters store
 * targets: raw axis values, the wanted pointer state and queued keys. begin_frame then derives
 * smoothed axes, pointer edges and this frame's keys from them. It has to run once per frame, as a
 * second call would drop the keys and pointer edges before they are read.
 */
#include "engine/core/Input.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Units per second at which a smoothed axis follows its raw value, and falls back to 0.
constexpr float kSensitivity = 3.0f;
constexpr float kGravity = 3.0f;
} // namespace

Input::Input() {
    axes_["Horizontal"] = Axis{};
    axes_["Vertical"] = Axis{};
    axes_["Mouse ScrollWheel"] = Axis{0.0f, 0.0f, false};
}

const Input::Axis& Input::find_axis(const std::string& name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) throw EngineError("input axis \"" + name + "\" is not set up");
    return it->second;
}

float Input::axis(const std::string& name) const {
    return find_axis(name).smoothed;
}
float Input::axis_raw(const std::string& name) const {
    return find_axis(name).raw;
}

void Input::set_axis(const std::string& name, float raw_value) {
    // Called for its error alone: without it, the indexing below would quietly add an axis for an
    // unknown name.
    find_axis(name);
    axes_[name].raw = std::clamp(raw_value, -1.0f, 1.0f);
}

void Input::set_pointer(bool held) {
    pointer_target_ = held;
}

bool Input::key_went_down(Key key) const {
    return std::find(keys_this_frame_.begin(), keys_this_frame_.end(), key) != keys_this_frame_.end();
}

void Input::begin_frame(float unscaled_dt) {
    // Last frame's keys move into the queue and are cleared there, so a press is seen for one
    // frame.
    keys_this_frame_.swap(queued_keys_);
    queued_keys_.clear();
    // Both edges compare the new target with the previous frame's state, so they must be worked
    // out before pointer_held_ is overwritten.
    pointer_down_ = pointer_target_ && !pointer_held_;
    pointer_up_ = !pointer_target_ && pointer_held_;
    pointer_held_ = pointer_target_;
    for (auto& [name, a] : axes_) {
        if (!a.smooth) {
            a.smoothed = a.raw;
            continue;
        }
        if (a.raw == 0.0f) {
            const float step = kGravity * unscaled_dt;
            // With a frame of 0.1 s the step is 0.3, so 0.5 falls to 0.2 and then lands exactly on
            // 0 without overshooting.
            a.smoothed = std::abs(a.smoothed) <= step ? 0.0f : a.smoothed - std::copysign(step, a.smoothed);
        } else {
            // Reversing snaps through zero, so a change of direction answers at once.
            if (a.smoothed * a.raw < 0.0f) a.smoothed = 0.0f;
            const float step = kSensitivity * unscaled_dt;
            const float diff = a.raw - a.smoothed;
            a.smoothed = std::abs(diff) <= step ? a.raw : a.smoothed + std::copysign(step, diff);
        }
    }
}

bool Input::parse_key(const std::string& name, Key& out) {
    static const std::pair<const char*, Key> names[] = {
        {"Left", Key::Left},   {"Right", Key::Right},   {"Up", Key::Up},      {"Down", Key::Down},
        {"Space", Key::Space}, {"Escape", Key::Escape}, {"Enter", Key::Enter}};
    for (const auto& [n, k] : names)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}

} // namespace engine
