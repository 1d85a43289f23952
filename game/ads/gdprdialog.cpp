#include "game/ads/gdprdialog.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/AdService.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "game/shell/ProgressKeys.h"

namespace game {

void gdprdialog::on_start() {
    if (progress::consent_answered(store())) gdprscence->set_active(false);
}

// The service hears that the rules apply before it hears the grant, and both before the answer is
// stored.
void gdprdialog::IACCEPT() {
    services().ads().declare_consent_rules_apply();
    services().ads().grant_consent();
    progress::set_consent_answered(store(), true);
    log().write("IACCEPT");
    gdprscence->set_active(false);
}

// A "no" is an answer the service must hear too: consent given earlier (another panel, an earlier
// run) would otherwise stand.
void gdprdialog::rejectiongdp() {
    services().ads().revoke_consent();
    progress::set_consent_answered(store(), true);
    gdprscence->set_active(false);
}

// Only shows the panel; the stored answer stays, so the next start hides it again if it is 1.
void gdprdialog::SHOWDIALOGE() {
    gdprscence->set_active(true);
}

void gdprdialog::privacypolicy() {
    services().links().open(services().settings().privacy_policy_link);
}

void gdprdialog::describe(engine::ClassBuilder<gdprdialog>& c) {
    c.field("gdprscence", &gdprdialog::gdprscence)
        .operation("IACCEPT", &gdprdialog::IACCEPT)
        .operation("rejectiongdp", &gdprdialog::rejectiongdp)
        .operation("SHOWDIALOGE", &gdprdialog::SHOWDIALOGE)
        .operation("privacypolicy", &gdprdialog::privacypolicy);
}

} // namespace game
