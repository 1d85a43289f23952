/*
 * Passes trigger contacts on as events when the other object's tag matches.
 */
#include "game/level/Trigger_Event.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

// Nothing is counted: a second matching collider raises On_Enter again while the first is still
// inside, and each raises its own On_Exit.
void Trigger_Event::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().tag() == Tag) On_Enter.invoke();
}

void Trigger_Event::on_trigger_exit(engine::Collider& other) {
    if (other.game_object().tag() == Tag) On_Exit.invoke();
}

void Trigger_Event::describe(engine::ClassBuilder<Trigger_Event>& c) {
    c.field("Tag", &Trigger_Event::Tag)
        .field("On_Enter", &Trigger_Event::On_Enter)
        .field("On_Exit", &Trigger_Event::On_Exit);
}

} // namespace game
