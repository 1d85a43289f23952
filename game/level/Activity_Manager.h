#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Event.h"

namespace game {

// Raises On_Start once its object has started.
class Activity_Manager : public engine::Behaviour {
public:
    engine::Event On_Start;

    void on_start() override { On_Start.invoke(); }
    static void describe(engine::ClassBuilder<Activity_Manager>& c);
};

} // namespace game
