#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Marks the point a launcher aims at: only its object's position matters.
class Cursor : public engine::Behaviour {
public:
    static void describe(engine::ClassBuilder<Cursor>& c);
};

} // namespace game
