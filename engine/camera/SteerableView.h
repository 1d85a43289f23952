#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

template <class T> class ClassBuilder;

// Lets the player turn its object (an aiming view) with the "Horizontal" and "Vertical" axes or by
// dragging the pointer, within limits either side of the orientation it started with. Positive
// vertical and an upward drag look up; it turns in scaled time, so a paused game holds the view.
class SteerableView : public Behaviour {
public:
    float yaw_limit = 30.0f;   // degrees either side
    float pitch_limit = 20.0f; // degrees up and down
    float axis_speed = 45.0f;  // degrees per second at full axis
    float drag_speed = 0.1f;   // degrees per canvas unit dragged

    // Degrees turned from the start orientation: right and up are positive.
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    void on_start() override;
    void on_update() override;

    static void describe(ClassBuilder<SteerableView>& c);

private:
    Quat start_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    Vec2 last_pointer_{0.0f};
    bool was_held_ = false;
};

} // namespace engine
