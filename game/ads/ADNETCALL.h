#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

// The second consent panel's behaviour; it also carries the coin-priced unlock buttons of the
// character screen. Each button spends its price from the stored coins and writes its own mark.
class ADNETCALL : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Coins_text;

    void buychar2();
    void buychar3();
    void buychar4();
    void buychar5();
    void buychar6();

    static void describe(engine::ClassBuilder<ADNETCALL>& c);

private:
    // With fewer coins than `price` nothing happens and nothing is shown.
    void buy_mark(int price, const std::string& key, int mark);
};

} // namespace game
