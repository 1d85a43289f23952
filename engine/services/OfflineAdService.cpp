/*
 * Turns ad calls into log lines plus timed pretend events. Requests and shown videos queue pending
 * events through after(), stamped from the time of the last delivery; deliver_events() moves that
 * clock forward and passes what is due to deliver(), which updates the ready, loading and
 * placeholder state before the listeners hear. Nothing moves between deliveries, so the owner has
 * to keep calling deliver_events() for a request to load or a placeholder to end.
 */
#include "engine/services/OfflineAdService.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
std::string unit_list(const std::vector<std::string>& ad_units) {
    std::string s = "[";
    for (std::size_t i = 0; i < ad_units.size(); ++i) {
        // The separator goes before every unit but the first: two units give "[a, b]", none gives
        // "[]".
        if (i) s += ", ";
        s += ad_units[i];
    }
    return s + "]";
}

const char* yes_no(bool b) {
    return b ? "yes" : "no";
}
} // namespace

void OfflineAdService::record(const std::string& line) {
    // Dropping the oldest line before adding keeps the deque at 256 lines at most; after 257 calls
    // the first line is gone while call_count_ reads 257.
    if (calls_.size() == kKeptCalls) calls_.pop_front();
    calls_.push_back(line);
    ++call_count_;
    log_.write("ads: " + line);
}

void OfflineAdService::request_interstitial(const std::string& ad_unit, const std::string& keywords,
                                            const std::string& user_data_keywords) {
    after(kLoadSeconds, Pending::What::Loaded, ad_unit);
    // A Loaded event carries just the unit's name, so this set is how deliver() knows that an
    // interstitial was asked for.
    loaded_interstitials_.insert(ad_unit);
    record("request interstitial " + ad_unit + " keywords " + quote(keywords) + " user data keywords " +
           quote(user_data_keywords));
}

void OfflineAdService::declare_consent_rules_apply() {
    rules_apply_ = Applicability::Yes;
    record("declare consent rules apply");
}

void OfflineAdService::grant_consent() {
    consent_ = ConsentStatus::Granted;
    record("grant consent");
}

void OfflineAdService::revoke_consent() {
    consent_ = ConsentStatus::Revoked;
    record("revoke consent");
}

void OfflineAdService::load_banner_adapters(const std::vector<std::string>& ad_units) {
    record("load banner adapters " + unit_list(ad_units));
}

void OfflineAdService::load_interstitial_adapters(const std::vector<std::string>& ad_units) {
    record("load interstitial adapters " + unit_list(ad_units));
}

void OfflineAdService::load_rewarded_video_adapters(const std::vector<std::string>& ad_units) {
    record("load rewarded video adapters " + unit_list(ad_units));
}

void OfflineAdService::request_banner(const std::string& ad_unit, BannerPosition position,
                                      BannerSize max_size) {
    after(kLoadSeconds, Pending::What::Loaded, ad_unit);
    record("request banner " + ad_unit + " at " + describe(position) + " max " +
           std::to_string(max_size.width) + "x" + std::to_string(max_size.height));
}

// Visibility doesn't depend on an earlier request, and as the units form a set, showing one twice
// still takes a single hide to remove it.
void OfflineAdService::show_banner(const std::string& ad_unit, bool show) {
    if (show)
        visible_banners_.insert(ad_unit);
    else
        visible_banners_.erase(ad_unit);
    record(std::string(show ? "show" : "hide") + " banner " + ad_unit);
}

void OfflineAdService::request_rewarded_video(const std::string& ad_unit, const std::string& keywords,
                                              double latitude, double longitude,
                                              const std::string& customer_id) {
    // Asking again before the load adds no second entry here but does queue a second Loaded event,
    // so listeners hear of both while one video becomes ready.
    loading_rewarded_.insert(ad_unit);
    after(kLoadSeconds, Pending::What::Loaded, ad_unit);
    record("request rewarded video " + ad_unit + " keywords " + quote(keywords) + " at " +
           format_number(latitude) + " " + format_number(longitude) + " customer " + quote(customer_id));
}

// Showing uses up the fetched video; showing one that was never fetched is recorded and does nothing.
void OfflineAdService::show_rewarded_video(const std::string& ad_unit, const std::string& custom_data) {
    // erase() both tests for a ready video and consumes it, so a second show needs a new request
    // first.
    if (ready_rewarded_.erase(ad_unit) > 0) {
        placeholder_ = Placeholder{Placeholder::Kind::RewardedVideo, ad_unit, now_ + kRewardedSeconds};
        // Both events fall due together and are delivered in queue order, so listeners hear of the
        // reward before the dismissal. Shown at 10.0, both are due at 13.0.
        after(kRewardedSeconds, Pending::What::Rewards, ad_unit);
        after(kRewardedSeconds, Pending::What::Dismissed, ad_unit);
    }
    record("show rewarded video " + ad_unit + " custom data " + quote(custom_data));
}

// Asking is recorded like any other call, so frequent polling pushes older lines out of calls().
bool OfflineAdService::has_rewarded_video(const std::string& ad_unit) {
    const bool ready = ready_rewarded_.count(ad_unit) > 0;
    record("has rewarded video " + ad_unit + ": " + yes_no(ready));
    return ready;
}

void OfflineAdService::select_reward(const std::string& ad_unit, const std::string& reward) {
    record("select reward " + ad_unit + " " + quote(reward));
}

bool OfflineAdService::can_collect_personal_info() {
    // Any status but Granted gives no, including Unknown before the game has said anything.
    const bool can = consent_ == ConsentStatus::Granted;
    record(std::string("can collect personal info: ") + yes_no(can));
    return can;
}

ConsentStatus OfflineAdService::current_consent_status() {
    record("current consent status: " + describe(consent_));
    return consent_;
}

// The service would ask the player itself only where the rules apply and nobody has answered yet.
bool OfflineAdService::should_show_consent_dialog() {
    const bool show = rules_apply_ == Applicability::Yes && consent_ == ConsentStatus::Unknown;
    record(std::string("should show consent dialog: ") + yes_no(show));
    return show;
}

Applicability OfflineAdService::is_gdpr_applicable() {
    record("is gdpr applicable: " + describe(rules_apply_));
    return rules_apply_;
}

void OfflineAdService::after(double seconds, Pending::What what, const std::string& ad_unit) {
    // now_ is the last delivery's time, not the moment of the call: a load requested after a
    // delivery at 10.0 is due at 10.5.
    pending_.push_back({what, ad_unit, now_ + seconds});
}

void OfflineAdService::deliver_events(double unscaled_now) {
    now_ = unscaled_now;
    // Events are due in the order they were queued for equal delays; a longer one may wait behind
    // nothing, so each due event is taken out wherever it stands.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due > now_) {
            ++it;
            continue;
        }
        // Copied before the erase, which destroys the queued element that deliver() still needs.
        const Pending event = *it;
        it = pending_.erase(it);
        deliver(event);
        // Delivering can queue more events, directly or through a listener, and that invalidates
        // deque iterators, so the scan starts over.
        it = pending_.begin();
    }
}

void OfflineAdService::deliver(const Pending& event) {
    // A copy: a listener may remove itself while it hears.
    const std::vector<AdListener*> hearing = listeners();
    switch (event.what) {
    case Pending::What::Loaded:
        // A banner's unit is in neither set, so its load just reaches the listeners.
        if (loading_rewarded_.erase(event.ad_unit) > 0) ready_rewarded_.insert(event.ad_unit);
        // A fetched interstitial shows at once, over whatever is on screen, as the real one would.
        if (loaded_interstitials_.erase(event.ad_unit) > 0 && !placeholder_) {
            placeholder_ =
                Placeholder{Placeholder::Kind::Interstitial, event.ad_unit, now_ + kInterstitialSeconds};
            after(kInterstitialSeconds, Pending::What::Dismissed, event.ad_unit);
        }
        for (auto* l : hearing)
            l->ad_loaded(event.ad_unit);
        break;
    case Pending::What::Dismissed:
        // The unit is compared so that a late dismissal doesn't take down a placeholder another
        // unit has since put up.
        if (placeholder_ && placeholder_->ad_unit == event.ad_unit) placeholder_.reset();
        for (auto* l : hearing)
            l->ad_dismissed(event.ad_unit);
        break;
    case Pending::What::Rewards:
        for (auto* l : hearing)
            l->rewards_available(event.ad_unit, {kReward});
        break;
    }
}

double OfflineAdService::placeholder_seconds_left() const {
    // Clamped at 0 for when the end time has passed but the dismissal isn't delivered yet.
    return placeholder_ ? std::max(0.0, placeholder_->ends_at - now_) : 0.0;
}

void OfflineAdService::close_placeholder() {
    if (!placeholder_ || placeholder_->kind != Placeholder::Kind::Interstitial) return;
    // Copied because reset() below destroys the string, and the record still needs it.
    const std::string unit = placeholder_->ad_unit;
    // The queued dismissal is brought forward rather than a second one added, so listeners hear it
    // once: shown at 10.0 and closed at 12.0, its due time goes from 15.0 to 12.0.
    for (auto& event : pending_)
        if (event.what == Pending::What::Dismissed && event.ad_unit == unit) event.due = now_;
    // Off the screen at once; the listeners hear of the dismissal at the next delivery.
    placeholder_.reset();
    record("close interstitial " + unit);
}

} // namespace engine
