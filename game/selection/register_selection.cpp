#include "game/selection/register_selection.h"

#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"
#include "game/selection/GameManagers.h"

namespace game {

void register_selection(engine::Registry& registry) {
    registry.add<GameManagers>("GameManagers");
}

} // namespace game
