/*
 * Enters the decor behaviours in the engine's registry, each under a string equal to its class
 * name. The strings are separate from the classes, so renaming a class leaves its registered name
 * as it was. A further behaviour needs both its include above and its own line in register_decor.
 */
#include "game/decor/register_decor.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "game/decor/BackgroundScroll.h"
#include "game/decor/Bounce_Sound.h"
#include "game/decor/CameraShaker.h"
#include "game/decor/Camera_Punch.h"
#include "game/decor/Crowd_Cheer.h"
#include "game/decor/GravityController.h"
#include "game/decor/ObjectSpin.h"
#include "game/decor/ObjectSway.h"
#include "game/decor/PEDestoryTimed.h"
#include "game/decor/ParticleMaster.h"
#include "game/decor/PrefabLooping.h"
#include "game/decor/ScreenAnchor.h"
#include "game/decor/Sound_Cue.h"

namespace game {

void register_decor(engine::Registry& registry) {
    registry.add<BackgroundScroll>("BackgroundScroll");
    registry.add<ObjectSpin>("ObjectSpin");
    registry.add<ObjectSway>("ObjectSway");
    registry.add<ScreenAnchor>("ScreenAnchor");
    registry.add<PrefabLooping>("PrefabLooping");
    registry.add<ParticleMaster>("ParticleMaster");
    registry.add<GravityController>("GravityController");
    // The marker does nothing by itself, but this entry makes its name known to the registry.
    registry.add<PEDestoryTimed>("PEDestoryTimed");
    registry.add<CameraShaker>("CameraShaker");
    registry.add<Camera_Punch>("Camera_Punch");
    registry.add<Bounce_Sound>("Bounce_Sound");
    registry.add<Crowd_Cheer>("Crowd_Cheer");
    registry.add<Sound_Cue>("Sound_Cue");
}

} // namespace game
