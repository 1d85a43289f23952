#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T> class ClassBuilder;
}

namespace game {

// Turns its object about its own axes at a steady rate of game time, so a pause stops it.
class ObjectSpin : public engine::Behaviour {
public:
    float DegreesX = 0.0f; // degrees per second
    float DegreesY = 0.0f;
    float DegreesZ = 0.0f;

    void on_start() override;
    void on_update() override;
    static void describe(engine::ClassBuilder<ObjectSpin>& c);
};

} // namespace game
