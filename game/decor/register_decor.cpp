#include "game/decor/register_decor.h"

#include "engine/reflect/Registry.h"
#include "game/decor/CameraShaker.h"

namespace game {

void register_decor(engine::Registry& registry) {
    registry.add<CameraShaker>("CameraShaker");
}

} // namespace game
