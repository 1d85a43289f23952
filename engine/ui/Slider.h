#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

template <class T> class ClassBuilder;

// A slider: a value kept within its minimum and maximum (either may be the larger one).
class Slider : public Behaviour {
public:
    float min = 0.0f;
    float max = 1.0f;

    // Within the bounds as they stand now, even when a scene file or a later change of the bounds
    // left the stored value outside them.
    float value() const;
    // Clamps into the bounds; a NaN is an error.
    void set_value(float v);
    // 0 at the minimum, 1 at the maximum: the fill the renderer draws.
    float normalized() const;
    void on_create() override;
    static void describe(ClassBuilder<Slider>& c);

private:
    float value_ = 0.0f;
};

} // namespace engine
