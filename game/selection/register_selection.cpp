/*
 * Puts the character and level selection classes into the engine's registry, each under a string
 * spelled exactly like its class. The registry is the caller's; this code only adds to it and
 * keeps nothing itself.
 */
#include "game/selection/register_selection.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "game/selection/CoinCounter.h"
#include "game/selection/GameManagers.h"
#include "game/selection/ItemsManager.h"
#include "game/selection/Level_Selection.h"
#include "game/selection/Levels_Data.h"
#include "game/selection/Outfit.h"
#include "game/selection/SelectorEditor.h"
#include "game/selection/SelectorManager.h"
#include "game/selection/Wardrobe.h"

namespace game {

// The template argument picks the class and the string is its registered name, so a new selection
// class needs both its header above and a line here.
void register_selection(engine::Registry& registry) {
    registry.add<GameManagers>("GameManagers");
    registry.add<ItemsManager>("ItemsManager");
    registry.add<SelectorEditor>("SelectorEditor");
    registry.add<SelectorManager>("SelectorManager");
    registry.add<Level_Selection>("Level_Selection");
    registry.add<Levels_Data>("Levels_Data");
    registry.add<CoinCounter>("CoinCounter");
    registry.add<Outfit>("Outfit");
    registry.add<Wardrobe>("Wardrobe");
}

} // namespace game
