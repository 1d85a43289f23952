/*
 * Adds the four animation components to the caller's registry, each under a string equal to its
 * class name, and keeps no state of its own.
 */
#include "engine/anim/register_anim.h"

#include "engine/anim/Animator.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/anim/Timeline.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"

namespace engine {

void register_anim(Registry& registry) {
    registry.add<Animator>("Animator");
    registry.add<LegacyAnimation>("LegacyAnimation");
    registry.add<Timeline>("Timeline");
    registry.add<CutscenePlayer>("CutscenePlayer");
}

} // namespace engine
