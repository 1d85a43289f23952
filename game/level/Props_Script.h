#pragma once

#include "engine/core/Behaviour.h"

#include <vector>

namespace game {

// The sport props of one character model, shown and hidden by the activities.
class Props_Script : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Basket_Ball;
    std::vector<engine::Ref<engine::GameObject>> Archery;
    std::vector<engine::Ref<engine::GameObject>> Baseball;
    std::vector<engine::Ref<engine::GameObject>> Frisbee;

    void Activate_Props(const std::vector<engine::Ref<engine::GameObject>>& Props_Array);
    void Deactivate_Props(const std::vector<engine::Ref<engine::GameObject>>& Props_Array);
    static void describe(engine::ClassBuilder<Props_Script>& c);
};

} // namespace game
