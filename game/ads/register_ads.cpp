#include "game/ads/register_ads.h"

#include "engine/reflect/Registry.h"
#include "game/ads/ADNETCALL.h"

namespace game {

void register_ads(engine::Registry& registry) {
    registry.add<ADNETCALL>("ADNETCALL");
}

} // namespace game
