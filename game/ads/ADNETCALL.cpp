#include "game/ads/ADNETCALL.h"

#include "engine/core/GameObject.h"
#include "engine/services/AdService.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "game/shell/Coins.h"
#include "game/shell/ProgressKeys.h"

namespace game {

void ADNETCALL::on_start() {
    if (progress::consent_answered(store())) gdprscence->set_active(false);
}

// The second panel's "allow" is a grant like the first dialog's: the stored answer and the service's
// never disagree.
void ADNETCALL::IACCEPT() {
    services().ads().declare_consent_rules_apply();
    services().ads().grant_consent();
    progress::set_consent_answered(store(), true);
    gdprscence->set_active(false);
}

// Reopening the question withdraws the answer given, so the service stops personalising until the
// player answers again.
void ADNETCALL::showgdp() {
    gdprscence->set_active(true);
    gdprstatus = false;
    services().ads().revoke_consent();
    progress::set_consent_answered(store(), false);
}

// Closing without an answer leaves the question open: the panel comes back at the next start.
void ADNETCALL::noacceptdp() {
    gdprscence->set_active(false);
}

void ADNETCALL::PRIVACYPOLICY() {
    services().links().open(services().settings().ad_privacy_link);
}

void ADNETCALL::buy_mark(int price, int offer) {
    engine::Store& s = store();
    {
        const progress::Together together(s);
        if (!spend_coins(s, price)) return;
        progress::set_offer_mark(s, offer);
    }
    Coins_text->text = std::to_string(coins(s));
}

void ADNETCALL::buychar2() {
    buy_mark(240, 1);
}
void ADNETCALL::buychar3() {
    buy_mark(300, 2);
}
void ADNETCALL::buychar4() {
    buy_mark(400, 3);
}
void ADNETCALL::buychar5() {
    buy_mark(450, 4);
}
void ADNETCALL::buychar6() {
    buy_mark(500, 5);
}

void ADNETCALL::describe(engine::ClassBuilder<ADNETCALL>& c) {
    c.field("gdprscence", &ADNETCALL::gdprscence)
        .field("gdprstatus", &ADNETCALL::gdprstatus)
        .field("Coins_text", &ADNETCALL::Coins_text)
        .operation("IACCEPT", &ADNETCALL::IACCEPT)
        .operation("showgdp", &ADNETCALL::showgdp)
        .operation("noacceptdp", &ADNETCALL::noacceptdp)
        .operation("PRIVACYPOLICY", &ADNETCALL::PRIVACYPOLICY)
        .operation("buychar2", &ADNETCALL::buychar2)
        .operation("buychar3", &ADNETCALL::buychar3)
        .operation("buychar4", &ADNETCALL::buychar4)
        .operation("buychar5", &ADNETCALL::buychar5)
        .operation("buychar6", &ADNETCALL::buychar6);
}

} // namespace game
