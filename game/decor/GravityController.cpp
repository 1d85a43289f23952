/*
 * Describes no fields and no operations; the body is empty.
 */
#include "game/decor/GravityController.h"

#include "engine/core/ClassBuilder.h"

namespace game {

void GravityController::describe(engine::ClassBuilder<GravityController>&) {}

} // namespace game
