#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {
template <class T> class ClassBuilder;
}

namespace game {

// Swings its object to and fro about its own up axis, either side of the pose it started in, in
// game time (a pause holds it). A camera on a swaying rig keeps the front of what it circles in view,
// where a full turn would spend half its time behind it.
class ObjectSway : public engine::Behaviour {
public:
    float DegreesY = 20.0f; // how far either side of the start it swings
    float Period = 40.0f;   // seconds for one swing there and back

    void on_start() override;
    void on_update() override;
    static void describe(engine::ClassBuilder<ObjectSway>& c);

    // The turn away from the start pose after `seconds` of swaying: a sine, so it eases at each end.
    static float angle_at(float amplitude, float period, float seconds);

private:
    engine::Quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
    float seconds_ = 0.0f;
};

} // namespace game
