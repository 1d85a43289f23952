#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// On a launched ball: once it touches anything it starts to lose speed, so it settles instead of
// bouncing about for ever.
class CannonBall : public engine::Behaviour {
public:
    void on_collision_enter(const engine::Collision& collision) override;
    static void describe(engine::ClassBuilder<CannonBall>& c);
};

} // namespace game
