/*
 * Passes the player's ad and consent taps to the ad service and keeps a record for each ad unit.
 * on_create fills the unit lists, seeds the maps and registers as a listener; on_start then loads
 * the adapters for those lists, and on_destroy takes the listener away. Taps act on the lists and
 * mark units as shown, while the service's callbacks update the same maps with loads, dismissals
 * and rewards. The loaded and shown flags are a record only: no tap here checks them before it
 * requests or shows an ad.
 */
#include "game/ads/AdKitDemoGUI.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "game/shell/Coins.h"

namespace game {

namespace {
// The rewarded requests' fixed location and customer, as the service's sample set-up has them.
constexpr double kLatitude = 37.7833;
constexpr double kLongitude = 122.4167;
const char* const kCustomerId = "customer101";
const char* const kNoCustomData = "Optional custom data";
} // namespace

AdKitDemoGUI::AdKitDemoGUI()
    : _bannerPositions{engine::BannerPosition::TopLeft,    engine::BannerPosition::TopCenter,
                       engine::BannerPosition::TopRight,   engine::BannerPosition::Centered,
                       engine::BannerPosition::BottomLeft, engine::BannerPosition::BottomCenter,
                       engine::BannerPosition::BottomRight} {}

// The unit lists come from the build's settings unless the scene gives its own.
void AdKitDemoGUI::on_create() {
    // Only an empty list is filled, so a list set by the scene is kept whole and not merged with
    // the build's unit.
    const engine::BuildSettings& settings = services().settings();
    if (_bannerAdUnits.empty()) _bannerAdUnits = {settings.banner_ad_unit};
    if (_interstitialAdUnits.empty()) _interstitialAdUnits = {settings.interstitial_ad_unit};
    if (_rewardedVideoAdUnits.empty()) _rewardedVideoAdUnits = {settings.rewarded_ad_unit};
    if (_rewardedRichMediaAdUnits.empty()) _rewardedRichMediaAdUnits = {settings.rewarded_ad_unit};
    // The maps are keyed by unit id alone. A unit that stands in two lists, as the default
    // rewarded unit does, therefore has one entry that both lists share.
    for (const auto* list :
         {&_bannerAdUnits, &_interstitialAdUnits, &_rewardedVideoAdUnits, &_rewardedRichMediaAdUnits})
        for (const auto& unit : *list) {
            _adUnitToLoadedMapping[unit] = false;
            _adUnitToShownMapping[unit] = false;
            _adUnitToRewardsMapping[unit] = {};
        }
    // Registering comes after the maps are seeded and before on_start loads adapters, so a
    // callback finds its entry in place.
    services().ads().add_listener(*this);
    // The consent flag is set directly from here; it does not wait for a callback from the
    // service.
    set_consent_dialog_loaded();
}

void AdKitDemoGUI::on_start() {
    engine::AdService& ads = services().ads();
    ads.load_banner_adapters(_bannerAdUnits);
    ads.load_interstitial_adapters(_interstitialAdUnits);
    ads.load_rewarded_video_adapters(_rewardedVideoAdUnits);
    ads.load_rewarded_video_adapters(_rewardedRichMediaAdUnits);
    // The native ad object is optional: a scene without one just skips this.
    if (engine::GameObject* native = world().find("AdKitNativeAds")) native->set_active(false);
}

void AdKitDemoGUI::on_destroy() {
    // The service was given this object itself as listener, so it has to be removed before the
    // object goes away.
    services().ads().remove_listener(*this);
}

void AdKitDemoGUI::set_consent_dialog_loaded() {
    _consentDialogLoaded = true;
    _status = "Consent dialog loaded";
    log().write("Status Label updated to: " + _status);
}

// Each call makes a new request for the first unit, at the top centre and 320 by 50, and then
// shows it; _bannerPositionIndex plays no part.
void AdKitDemoGUI::showbanner() {
    const std::string& unit = engine::at(_bannerAdUnits, 0);
    services().ads().request_banner(unit, engine::BannerPosition::TopCenter, {320, 50});
    services().ads().show_banner(unit, true);
    _adUnitToShownMapping[unit] = true;
}

void AdKitDemoGUI::hidebanner() {
    // Goes through the whole list although showbanner uses only the first unit. The loaded flags
    // stay as they are, because hiding is not a dismissal.
    for (const auto& unit : _bannerAdUnits) {
        services().ads().show_banner(unit, false);
        _adUnitToShownMapping[unit] = false;
    }
}

void AdKitDemoGUI::requestinerstial() {
    services().ads().request_interstitial(engine::at(_interstitialAdUnits, 0), "", "");
}

// The placeholder text counts as no data: "Optional custom data" gives an empty string, while
// "level=3" is passed on unchanged.
std::string AdKitDemoGUI::custom_data() const {
    return _rvCustomData == kNoCustomData ? std::string() : _rvCustomData;
}

void AdKitDemoGUI::request_rewarded(const std::string& ad_unit) {
    engine::AdService& ads = services().ads();
    // The service's own name becomes the last keyword, so a service named "abc" gets
    // "rewarded,video,abc".
    ads.request_rewarded_video(ad_unit, "rewarded,video," + ads.name(), kLatitude, kLongitude, kCustomerId);
}

// The coins are paid at the tap, not when the video ends or the service confirms a reward.
void AdKitDemoGUI::showrewadedvideo() {
    if (_rewardedVideoAdUnits.empty()) return;
    engine::AdService& ads = services().ads();
    // Every unit in the list is shown and paid for, so a list of three credits kRewardCoins three
    // times for one tap.
    for (const auto& unit : _rewardedVideoAdUnits) {
        ads.show_rewarded_video(unit, custom_data());
        _adUnitToShownMapping[unit] = true;
        credit_coins(store(), kRewardCoins);
        // Asks for the unit's next video as soon as this one has been shown, so requestrewaded
        // isn't needed between taps.
        request_rewarded(unit);
        const auto& rewards = _adUnitToRewardsMapping[unit];
        // With no reward or just one there is nothing to choose, and select_reward is not called.
        if (ads.has_rewarded_video(unit) && rewards.size() > 1)
            for (const auto& reward : rewards)
                ads.select_reward(unit, reward);
    }
}

void AdKitDemoGUI::requestrewaded() {
    request_rewarded(engine::at(_rewardedVideoAdUnits, 0));
}

void AdKitDemoGUI::showgdpr() {
    // The rules are declared before the grant, and the four fields are read after both, so they
    // hold the service's state following the grant. The answer goes to the service alone; nothing
    // is written to the store.
    engine::AdService& ads = services().ads();
    ads.declare_consent_rules_apply();
    ads.grant_consent();
    _canCollectPersonalInfo = ads.can_collect_personal_info();
    _currentConsentStatus = ads.current_consent_status();
    _shouldShowConsentDialog = ads.should_show_consent_dialog();
    _isGdprApplicable = ads.is_gdpr_applicable();
}

void AdKitDemoGUI::rejectgdpr() {
    services().ads().revoke_consent();
}

void AdKitDemoGUI::ad_loaded(const std::string& ad_unit) {
    _adUnitToLoadedMapping[ad_unit] = true;
}

// Clears both flags, so the unit counts as not loaded until ad_loaded reports it again.
void AdKitDemoGUI::ad_dismissed(const std::string& ad_unit) {
    _adUnitToLoadedMapping[ad_unit] = false;
    _adUnitToShownMapping[ad_unit] = false;
}

void AdKitDemoGUI::rewards_available(const std::string& ad_unit, const std::vector<std::string>& rewards) {
    // The new list replaces the old one; showrewadedvideo reads it at the next tap.
    _adUnitToRewardsMapping[ad_unit] = rewards;
}

void AdKitDemoGUI::describe(engine::ClassBuilder<AdKitDemoGUI>& c) {
    c.field("_bannerAdUnits", &AdKitDemoGUI::_bannerAdUnits)
        .field("_interstitialAdUnits", &AdKitDemoGUI::_interstitialAdUnits)
        .field("_rewardedVideoAdUnits", &AdKitDemoGUI::_rewardedVideoAdUnits)
        .field("_rewardedRichMediaAdUnits", &AdKitDemoGUI::_rewardedRichMediaAdUnits)
        .field("_rvCustomData", &AdKitDemoGUI::_rvCustomData)
        .field("_consentDialogLoaded", &AdKitDemoGUI::_consentDialogLoaded)
        .field("_status", &AdKitDemoGUI::_status)
        .field("_canCollectPersonalInfo", &AdKitDemoGUI::_canCollectPersonalInfo)
        .field("_shouldShowConsentDialog", &AdKitDemoGUI::_shouldShowConsentDialog)
        .field("_bannerPositionIndex", &AdKitDemoGUI::_bannerPositionIndex)
        .operation("showbanner", &AdKitDemoGUI::showbanner)
        .operation("hidebanner", &AdKitDemoGUI::hidebanner)
        .operation("requestinerstial", &AdKitDemoGUI::requestinerstial)
        .operation("showrewadedvideo", &AdKitDemoGUI::showrewadedvideo)
        .operation("requestrewaded", &AdKitDemoGUI::requestrewaded)
        .operation("showgdpr", &AdKitDemoGUI::showgdpr)
        .operation("rejectgdpr", &AdKitDemoGUI::rejectgdpr);
}

} // namespace game
