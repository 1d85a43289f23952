/*
 * Declares the behaviour that is both a scene component and the advertising service's listener.
 * The unit lists are its input, the maps keyed by unit its record of each ad, and the consent
 * fields a copy of the service's answers. The buttons act on the lists and the service's callbacks
 * write to the maps.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/services/AdService.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
template <class T> class ClassBuilder;
}

namespace game {

// The ad controller: banner, interstitial and rewarded-video buttons, and the bookkeeping of what the
// advertising service reports (loads, dismissals, rewards), which no screen shows.
class AdKitDemoGUI : public engine::Behaviour, public engine::AdListener {
public:
    // Each list left empty by the scene gets one unit from the build settings in on_create.
    std::vector<std::string> _bannerAdUnits;
    std::vector<std::string> _interstitialAdUnits;
    std::vector<std::string> _rewardedVideoAdUnits;
    std::vector<std::string> _rewardedRichMediaAdUnits;
    std::string _rvCustomData = "Optional custom data";

    // Loaded is set by the service's report, shown already by the button that shows the ad; a
    // dismissal clears both.
    std::map<std::string, bool> _adUnitToLoadedMapping;
    std::map<std::string, bool> _adUnitToShownMapping;
    std::map<std::string, std::vector<std::string>> _adUnitToRewardsMapping;
    bool _consentDialogLoaded = false;
    std::string _status;
    bool _canCollectPersonalInfo = false;
    // A copy taken by showgdpr, Unknown until then; a later revocation does not update it.
    engine::ConsentStatus _currentConsentStatus = engine::ConsentStatus::Unknown;
    bool _shouldShowConsentDialog = false;
    engine::Applicability _isGdprApplicable = engine::Applicability::Unknown;
    // Index into _bannerPositions, from 0 to 6.
    int _bannerPositionIndex = 5;
    std::vector<engine::BannerPosition> _bannerPositions;

    AdKitDemoGUI();
    void on_create() override;
    void on_start() override;
    void on_destroy() override;

    void showbanner();
    void hidebanner();
    void requestinerstial();
    void showrewadedvideo();
    void requestrewaded();
    void showgdpr();
    void rejectgdpr();

    void ad_loaded(const std::string& ad_unit) override;
    void ad_dismissed(const std::string& ad_unit) override;
    void rewards_available(const std::string& ad_unit, const std::vector<std::string>& rewards) override;

    static void describe(engine::ClassBuilder<AdKitDemoGUI>& c);

private:
    // Paid for each unit shown, not for each tap.
    static constexpr int kRewardCoins = 50;
    void set_consent_dialog_loaded();
    void request_rewarded(const std::string& ad_unit);
    std::string custom_data() const;
};

} // namespace game
