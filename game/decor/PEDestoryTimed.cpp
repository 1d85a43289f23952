/*
 * Publishes no fields or operations, since the marker has nothing to set.
 */
#include "game/decor/PEDestoryTimed.h"

#include "engine/core/ClassBuilder.h"

namespace game {

void PEDestoryTimed::describe(engine::ClassBuilder<PEDestoryTimed>&) {}

} // namespace game
