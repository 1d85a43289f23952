#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class ClassBuilder;

// A slider: a value kept within its minimum and maximum.
class Slider : public Behaviour {
public:
    float min = 0.0f;
    float max = 1.0f;

    float value() const { return value_; }
    void set_value(float v);
    // 0 at the minimum, 1 at the maximum: the fill the renderer draws.
    float normalized() const;
    static void describe(ClassBuilder<Slider>& c);

private:
    float value_ = 0.0f;
};

} // namespace engine
