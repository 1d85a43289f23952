/*
 * Ties the projectile classes to the engine's registry, each under a string that matches its C++
 * class name. The entries are independent of one another, and register_game_types reaches them
 * through this one call.
 */
#include "game/projectile/register_projectile.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "game/projectile/CannonBall.h"
#include "game/projectile/CannonController.h"
#include "game/projectile/CannonInterface.h"
#include "game/projectile/Cursor.h"
#include "game/projectile/ProjectileArc.h"
#include "game/projectile/SkyCamera.h"

namespace game {

void register_projectile(engine::Registry& registry) {
    registry.add<ProjectileArc>("ProjectileArc");
    registry.add<CannonController>("CannonController");
    registry.add<Cursor>("Cursor");
    registry.add<CannonInterface>("CannonInterface");
    registry.add<CannonBall>("CannonBall");
    registry.add<SkyCamera>("SkyCamera");
}

} // namespace game
