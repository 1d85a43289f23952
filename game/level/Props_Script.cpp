/*
 * Switches a whole list of objects on or off. Both methods act only on the list they are given, so
 * showing one sport's props does not hide another's.
 */
#include "game/level/Props_Script.h"

#include "engine/core/ClassBuilder.h"

namespace game {

void Props_Script::Activate_Props(const std::vector<engine::Ref<engine::GameObject>>& Props_Array) {
    for (const auto& prop : Props_Array)
        prop->set_active(true);
}

void Props_Script::Deactivate_Props(const std::vector<engine::Ref<engine::GameObject>>& Props_Array) {
    for (const auto& prop : Props_Array)
        prop->set_active(false);
}

void Props_Script::describe(engine::ClassBuilder<Props_Script>& c) {
    // Each list's name appears twice, in field and in switches_off, so a rename has to change
    // both.
    c.field("Basket_Ball", &Props_Script::Basket_Ball)
        .field("Archery", &Props_Script::Archery)
        .field("Baseball", &Props_Script::Baseball)
        .field("Frisbee", &Props_Script::Frisbee)
        .switches_off("Basket_Ball")
        .switches_off("Archery")
        .switches_off("Baseball")
        .switches_off("Frisbee");
}

} // namespace game
