#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/KeptComponent.h"

namespace engine {
class Rigidbody;
}

namespace game {

// On a launched ball: once it touches anything it starts to lose speed and spin, so it settles instead
// of bouncing or rolling about for ever. Once it has come down on level ground and only rolls, it is
// braked hard, as a real ball's rolling resistance stops it within a second or two: spent balls come
// to rest and fall asleep instead of creeping about for the rest of the level.
class CannonBall : public engine::Behaviour {
public:
    static constexpr float kSettlingAngularDrag = 0.5f;
    // Below this speed (m/s) a grounded ball is taken as rolling to a stop; a knock faster than
    // twice it gives the ball back the drag it had.
    static constexpr float kRollingSpeed = 0.5f;
    static constexpr float kRestingDrag = 4.0f;

    void on_collision_enter(const engine::Collision& collision) override;
    void on_update() override;
    static void describe(engine::ClassBuilder<CannonBall>& c);

private:
    engine::KeptComponent<engine::Rigidbody> body_;
    bool grounded_ = false;      // something under it has held it up
    float ground_height_ = 0.0f; // the ball's height when it last came down on level ground
    bool resting_ = false;       // braked; `free_drag_` is what to give back
    float free_drag_ = 0.0f;
    float free_angular_drag_ = 0.0f;
};

} // namespace game
