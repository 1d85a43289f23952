#include "game/level/Activity_Manager.h"

#include "engine/reflect/ClassBuilder.h"

namespace game {

void Activity_Manager::describe(engine::ClassBuilder<Activity_Manager>& c) {
    c.field("On_Start", &Activity_Manager::On_Start);
}

} // namespace game
