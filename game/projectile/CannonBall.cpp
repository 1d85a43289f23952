#include "game/projectile/CannonBall.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void CannonBall::on_collision_enter(const engine::Collision&) {
    auto& body = game_object().require_component<engine::Rigidbody>();
    body.set_drag(0.5f);
    // Drag alone leaves a rolling ball's spin, which friction turns back into speed: it would roll
    // on for ever, never settling and never asleep.
    body.angular_drag = kSettlingAngularDrag;
}

void CannonBall::describe(engine::ClassBuilder<CannonBall>&) {}

} // namespace game
