#include "game/projectile/CannonBall.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void CannonBall::on_collision_enter(const engine::Collision&) {
    game_object().require_component<engine::Rigidbody>().set_drag(0.5f);
}

void CannonBall::describe(engine::ClassBuilder<CannonBall>&) {}

} // namespace game
