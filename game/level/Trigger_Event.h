#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <string>

namespace game {

// Raises On_Enter / On_Exit when a collider whose object carries exactly `Tag` (case-sensitive)
// enters or leaves this object's trigger volume.
class Trigger_Event : public engine::Behaviour {
public:
    std::string Tag;
    engine::Event On_Enter;
    engine::Event On_Exit;

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    static void describe(engine::ClassBuilder<Trigger_Event>& c);
};

} // namespace game
