#include "game/projectile/Cursor.h"

namespace game {

void Cursor::describe(engine::ClassBuilder<Cursor>&) {}

} // namespace game
