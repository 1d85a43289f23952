/*
 * Publishes Change_Position by name; the move itself is inline in the header.
 */
#include "game/level/Change_Pos.h"

#include "engine/core/ClassBuilder.h"

namespace game {

void Change_Pos::describe(engine::ClassBuilder<Change_Pos>& c) {
    c.operation("Change_Position", &Change_Pos::Change_Position);
}

} // namespace game
