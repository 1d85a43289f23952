#include "game/activities/register_activities.h"

#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"
#include "game/activities/Arrow_Shooting.h"
#include "game/activities/Manager.h"

namespace game {

void register_activities(engine::Registry& registry) {
    registry.add<Arrow_Shooting>("Arrow_Shooting");
    registry.add<Manager>("Manager");
}

} // namespace game
