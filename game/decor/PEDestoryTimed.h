#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T> class ClassBuilder;
}

namespace game {

// Holds no state and does nothing: effect objects carry it as a marker.
class PEDestoryTimed : public engine::Behaviour {
public:
    static void describe(engine::ClassBuilder<PEDestoryTimed>& c);
};

} // namespace game
