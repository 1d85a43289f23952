/*
 * Registers the two events by name; the class raises them inline.
 */
#include "game/level/Timeline_Events.h"

#include "engine/core/ClassBuilder.h"

namespace game {

void Timeline_Events::describe(engine::ClassBuilder<Timeline_Events>& c) {
    c.field("On_Start", &Timeline_Events::On_Start).field("On_End", &Timeline_Events::On_End);
}

} // namespace game
