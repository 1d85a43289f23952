#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// On a launched ball: once it touches anything it starts to lose speed and spin, so it settles instead
// of bouncing or rolling about for ever.
class CannonBall : public engine::Behaviour {
public:
    static constexpr float kSettlingAngularDrag = 0.5f;
    void on_collision_enter(const engine::Collision& collision) override;
    static void describe(engine::ClassBuilder<CannonBall>& c);
};

} // namespace game
