#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/ui/Text.h"

namespace game {

// Shows the number of another label counting towards each new value, so a purchase or a reward is
// seen being paid. The source label keeps the exact balance that the game writes and reads; this
// label only displays it.
class CoinCounter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Source;
    float Seconds = 0.5f;

    void on_start() override;
    void on_update() override;
    static void describe(engine::ClassBuilder<CoinCounter>& c);

private:
    void show(long long value);
    long long shown_ = 0;
    long long from_ = 0;
    long long target_ = 0;
    float elapsed_ = 0.0f;
};

} // namespace game
