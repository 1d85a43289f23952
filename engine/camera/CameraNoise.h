#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

template <class T> class ClassBuilder;

// A hand-held wobble for the virtual camera on the same object: a few incommensurate sines per
// axis, so it never visibly repeats, yet it is smooth and the same on every run. The profile sets
// its size and pace; a shake turns the two gains.
class CameraNoise : public Behaviour {
public:
    float amplitude_gain = 1.0f;
    float frequency_gain = 1.0f;
    Vec3 position_amplitude{0.02f, 0.02f, 0.0f}; // along the camera's own axes
    Vec3 rotation_amplitude{0.6f, 0.6f, 0.3f};   // degrees of pitch, yaw and roll
    float frequency = 1.0f;                      // Hz

    // This frame's wobble in the camera's own frame; each axis stays within its amplitude times
    // the amplitude gain.
    Vec3 position_offset() const;
    Vec3 rotation_offset() const; // Euler degrees

    void late_update() override;

    static void describe(ClassBuilder<CameraNoise>& c);

private:
    Vec3 sample(int first_channel, Vec3 amplitude) const;

    // Cycles of the base frequency so far. It advances by the current rate rather than being
    // elapsed time times the rate: a shake that ramps the frequency gain must not jump the phase.
    double phase_ = 0.0;
};

} // namespace engine
