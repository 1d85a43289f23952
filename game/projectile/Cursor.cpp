/*
 * Exposes no fields or operations, as the class adds no state.
 */
#include "game/projectile/Cursor.h"

#include "engine/reflect/ClassBuilder.h"

namespace game {

void Cursor::describe(engine::ClassBuilder<Cursor>&) {}

} // namespace game
