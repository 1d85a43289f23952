#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace game {

// Counts the last number in its object's label up from 0 each time the label shows ("Reward   Coins  :
// 500" runs 0, 12, ... 500), in unscaled time, so it runs under a frozen result panel. When someone
// else writes the label meanwhile (the doubled reward), their text stands and the count stops.
class Count_Up : public engine::Behaviour {
public:
    float duration = 0.8f;
    float delay = 0.3f;

    void on_enable() override;
    void on_disable() override;
    void on_update() override;
    static void describe(engine::ClassBuilder<Count_Up>& c);

private:
    std::string prefix_, suffix_, target_text_, shown_;
    long long target_ = 0;
    float elapsed_ = 0.0f;
    bool running_ = false;
};

} // namespace game
