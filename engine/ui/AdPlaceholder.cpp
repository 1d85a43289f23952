/*
 * Mirrors the offline ad service's state onto panels and countdown texts, polled on update, so
 * nothing about the ad is stored here. Closing goes back to the service, and the panel disappears
 * at a later update. The tap check asks the ad service directly instead of looking at the panels.
 */
#include "engine/ui/AdPlaceholder.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/AdService.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <string>

namespace engine {

namespace {
// Skips an unset panel and avoids repeating set_active when the state already matches.
void show(const Ref<GameObject>& panel, bool on) {
    if (panel && panel->active_self() != on) panel->set_active(on);
}
} // namespace

void AdPlaceholder::on_update() {
    // With another ad service the cast gives null, so the panels are switched off.
    const auto* offline = dynamic_cast<const OfflineAdService*>(&services().ads());
    const bool shown = offline && offline->placeholders_shown();
    // The conditional makes a temporary optional, kept alive by the reference until the function
    // returns.
    const auto& placeholder = shown ? offline->placeholder() : std::nullopt;
    using Kind = OfflineAdService::Placeholder::Kind;
    show(Banner, shown && !offline->visible_banners().empty());
    show(Interstitial, placeholder && placeholder->kind == Kind::Interstitial);
    show(Rewarded, placeholder && placeholder->kind == Kind::RewardedVideo);
    if (!placeholder) return;
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only once no time remains.
    const std::string seconds =
        std::to_string(static_cast<int>(std::ceil(offline->placeholder_seconds_left())));
    if (Countdown && placeholder->kind == Kind::RewardedVideo) Countdown->text = "Reward in " + seconds;
    if (Closes_In && placeholder->kind == Kind::Interstitial) Closes_In->text = "Closes in " + seconds;
}

void AdPlaceholder::Close() {
    if (auto* offline = dynamic_cast<OfflineAdService*>(&services().ads())) offline->close_placeholder();
}

bool within_reach_of_taps(const GameObject& target) {
    if (!target.world().services().ads().covers_screen()) return true;
    // Starts at the target itself, so an AdPlaceholder on it or on an ancestor is enough.
    for (const GameObject* o = &target; o; o = o->parent())
        if (o->get_component<AdPlaceholder>()) return true;
    return false;
}

void AdPlaceholder::describe(ClassBuilder<AdPlaceholder>& c) {
    c.field("Banner", &AdPlaceholder::Banner)
        .field("Interstitial", &AdPlaceholder::Interstitial)
        .field("Rewarded", &AdPlaceholder::Rewarded)
        .field("Countdown", &AdPlaceholder::Countdown)
        .field("Closes_In", &AdPlaceholder::Closes_In)
        .operation("Close", &AdPlaceholder::Close);
}

} // namespace engine
