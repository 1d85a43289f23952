#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

// The second consent panel's behaviour: it records the player's answer without telling the ad
// service, and can ask again. It also carries the coin-priced unlock buttons of the character
// screen; each spends its price from the stored coins and writes its own mark.
class ADNETCALL : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> gdprscence;
    bool gdprstatus = false; // written by showgdp; nothing reads it
    // Shared by every instance, as the panels' designers had it; nothing reads or writes it.
    inline static bool rewardedbonus = false;
    engine::Ref<engine::Text> Coins_text;

    void on_start() override;
    void IACCEPT();
    void showgdp();
    void noacceptdp();
    void PRIVACYPOLICY();

    void buychar2();
    void buychar3();
    void buychar4();
    void buychar5();
    void buychar6();

    static void describe(engine::ClassBuilder<ADNETCALL>& c);

private:
    // With fewer coins than `price` nothing happens and nothing is shown; otherwise the button
    // numbered `offer` writes its mark.
    void buy_mark(int price, int offer);
};

} // namespace game
