/*
 * Adds the five activity components to the engine's registry, each under a string equal to its
 * class name.
 */
#include "game/activities/register_activities.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "game/activities/Arrow_Shooting.h"
#include "game/activities/BaseBall_Manager.h"
#include "game/activities/Catch_nd_Throw_Manager.h"
#include "game/activities/Manager.h"
#include "game/activities/Soccer_Manager.h"

namespace game {

void register_activities(engine::Registry& registry) {
    // The class is a template argument, so a new activity needs its header included above as well.
    registry.add<Arrow_Shooting>("Arrow_Shooting");
    registry.add<Manager>("Manager");
    registry.add<BaseBall_Manager>("BaseBall_Manager");
    registry.add<Soccer_Manager>("Soccer_Manager");
    registry.add<Catch_nd_Throw_Manager>("Catch_nd_Throw_Manager");
}

} // namespace game
