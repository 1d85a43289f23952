/*
 * Adds the five ad and consent behaviours to the engine's registry. Type and string are given
 * separately, so renaming a class does not change the name it is registered under.
 */
#include "game/ads/register_ads.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "game/ads/ADNETCALL.h"
#include "game/ads/AdKitDemoGUI.h"
#include "game/ads/gdprdialog.h"
#include "game/ads/newcalladnet.h"
#include "game/ads/privacypolicyreject.h"

namespace game {

void register_ads(engine::Registry& registry) {
    registry.add<ADNETCALL>("ADNETCALL");
    registry.add<gdprdialog>("gdprdialog");
    registry.add<privacypolicyreject>("privacypolicyreject");
    registry.add<newcalladnet>("newcalladnet");
    registry.add<AdKitDemoGUI>("AdKitDemoGUI");
}

} // namespace game
