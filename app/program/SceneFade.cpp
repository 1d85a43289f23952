#include "app/program/SceneFade.h"

#include <algorithm>

namespace app {

void SceneFade::scene_switched() {
    // A switch during the fade in (a scene that moves straight on) darkens from where the fade stood.
    const float from = black();
    phase_ = Phase::Out;
    t_ = from * kOutSeconds;
}

void SceneFade::advance(float real_seconds) {
    if (phase_ == Phase::None) return;
    t_ += std::max(0.0f, real_seconds);
    if (phase_ == Phase::Out && t_ >= kOutSeconds) {
        phase_ = Phase::In;
        t_ = 0.0f;
    } else if (phase_ == Phase::In && t_ >= kInSeconds) {
        phase_ = Phase::None;
        t_ = 0.0f;
    }
}

float SceneFade::black() const {
    switch (phase_) {
    case Phase::Out:
        return std::clamp(t_ / kOutSeconds, 0.0f, 1.0f);
    case Phase::In:
        return std::clamp(1.0f - t_ / kInSeconds, 0.0f, 1.0f);
    case Phase::None:
        break;
    }
    return 0.0f;
}

} // namespace app
