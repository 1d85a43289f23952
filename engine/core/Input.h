#pragma once

#include "engine/math/Math.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

enum class Key { Left, Right, Up, Down, Space, Escape, Enter };

// Input as behaviours read it during a frame. The frontend (window, scenario runner, bot) feeds it
// between frames; the world latches what was fed at the start of each frame.
//
// Axes: "Horizontal", "Vertical" (smoothed toward their raw value) and "Mouse ScrollWheel" (raw).
class Input {
public:
    Input();

    // Frame-time queries.
    float axis(const std::string& name) const;
    float axis_raw(const std::string& name) const;
    bool pointer_held() const { return pointer_held_; }
    bool pointer_went_down() const { return pointer_down_; }
    bool pointer_went_up() const { return pointer_up_; }
    Vec2 pointer_position() const { return pointer_position_; }
    bool key_went_down(Key key) const;

    // Feeding, between frames.
    void set_axis(const std::string& name, float raw_value);
    void set_pointer(bool held);
    void set_pointer_position(Vec2 canvas_position) { pointer_position_ = canvas_position; }
    void press_key(Key key) { queued_keys_.push_back(key); }

    // Called by the world at the start of a frame.
    void begin_frame(float unscaled_dt);

    static bool parse_key(const std::string& name, Key& out);

private:
    struct Axis {
        float raw = 0.0f;
        float smoothed = 0.0f;
        bool smooth = true;
    };
    const Axis& find_axis(const std::string& name) const;

    std::map<std::string, Axis> axes_;
    std::vector<Key> queued_keys_;
    std::vector<Key> keys_this_frame_;
    bool pointer_held_ = false;
    bool pointer_target_ = false;
    bool pointer_down_ = false;
    bool pointer_up_ = false;
    Vec2 pointer_position_{0.0f};
};

} // namespace engine
