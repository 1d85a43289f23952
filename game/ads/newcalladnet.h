#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T> class ClassBuilder;
}

namespace game {

// Holds no state and does nothing: the ad objects of a scene carry it as a marker.
class newcalladnet : public engine::Behaviour {
public:
    static void describe(engine::ClassBuilder<newcalladnet>& c);
};

} // namespace game
