#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace game {

// Moves its own object to a spot the designer names.
class Change_Pos : public engine::Behaviour {
public:
    void Change_Position(engine::Transform* Pos) {
        transform().set_position_and_rotation(Pos->position(), Pos->rotation());
    }
    static void describe(engine::ClassBuilder<Change_Pos>& c);
};

} // namespace game
