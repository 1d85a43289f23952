#include "game/decor/ObjectSway.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <numbers>

namespace game {

float ObjectSway::angle_at(float amplitude, float period, float seconds) {
    // A period of zero or less is a sway that never started: the object keeps its pose.
    if (!(period > 0.0f)) return 0.0f;
    const float phase = std::fmod(seconds, period) / period;
    return amplitude * std::sin(2.0f * std::numbers::pi_v<float> * phase);
}

void ObjectSway::on_start() {
    rest_ = transform().local_rotation();
    seconds_ = 0.0f;
}

void ObjectSway::on_update() {
    seconds_ += time().delta();
    // Kept within one period, so a menu left open for hours swings as smoothly as at first.
    if (Period > 0.0f) seconds_ = std::fmod(seconds_, Period);
    transform().set_local_rotation(rest_ *
                                   engine::math::euler(0.0f, angle_at(DegreesY, Period, seconds_), 0.0f));
}

void ObjectSway::describe(engine::ClassBuilder<ObjectSway>& c) {
    c.field("DegreesY", &ObjectSway::DegreesY).field("Period", &ObjectSway::Period);
}

} // namespace game
