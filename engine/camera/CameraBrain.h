#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

template <class T> class ClassBuilder;

// Sits on the main camera and will move it between virtual cameras. For now it only carries the
// blend time; the blending itself comes with the virtual cameras.
class CameraBrain : public Behaviour {
public:
    float default_blend = 2.0f; // seconds a change of virtual camera takes

    void set_default_blend(float seconds);

    static void describe(ClassBuilder<CameraBrain>& c);
};

} // namespace engine
