/*
 * Describes its type with an empty body, so nothing is exposed.
 */
#include "game/decor/PEDestoryTimed.h"

#include "engine/reflect/ClassBuilder.h"

namespace game {

void PEDestoryTimed::describe(engine::ClassBuilder<PEDestoryTimed>&) {}

} // namespace game
