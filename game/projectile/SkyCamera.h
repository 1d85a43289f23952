#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {
template <class T> class ClassBuilder;
}

namespace game {

// A free overhead view: looks down at a fixed incline at a focus point that glides over the ground
// under the movement axes, and zooms with the scroll axis.
class SkyCamera : public engine::Behaviour {
public:
    float incline = 45.0f; // degrees of downward tilt, applied once on creation
    float minDistance = 10.0f;
    float maxDistance = 50.0f;
    float speed = 10.0f;
    float acceleration = 50.0f;
    float decceleration = 70.0f;
    float zoomSensitivity = 1.0f;
    engine::Vec3 velocity{0.0f}; // units per frame, not per second
    engine::Vec3 position{0.0f}; // the focus point
    float currentDistance = 0.0f;

    void on_create() override;
    void on_update() override;
    static void describe(engine::ClassBuilder<SkyCamera>& c);
};

} // namespace game
