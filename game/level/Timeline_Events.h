#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace game {

// Raises On_Start each time its object is switched on and On_End each time it is switched off: a
// cutscene's activation track on this object marks the cutscene's start and end.
class Timeline_Events : public engine::Behaviour {
public:
    engine::Event On_Start;
    engine::Event On_End;

    void on_enable() override { On_Start.invoke(); }
    void on_disable() override { On_End.invoke(); }
    static void describe(engine::ClassBuilder<Timeline_Events>& c);
};

} // namespace game
