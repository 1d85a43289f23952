/*
 * Describes no fields and no operations, as the marker has none.
 */
#include "game/ads/newcalladnet.h"

#include "engine/core/ClassBuilder.h"

namespace game {

void newcalladnet::describe(engine::ClassBuilder<newcalladnet>&) {}

} // namespace game
