/*
 * Describes no fields or operations, since the class declares none.
 */
#include "game/projectile/Cursor.h"

#include "engine/core/ClassBuilder.h"

namespace game {

void Cursor::describe(engine::ClassBuilder<Cursor>&) {}

} // namespace game
