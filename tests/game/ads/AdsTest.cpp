/*
 * Exercises the consent dialogs, the ad controller, the placeholder panels and the screen strip a
 * banner takes, all against an offline ad service. The fixture puts its own settings and a
 * recording service into the world before a test builds its scene, so the components find them
 * when they start. Tests then build a small JSON scene, step frames, call component methods
 * directly and read the outcome from the recorded calls, the integer store, the log and the clock.
 * Service and store outlast a cleared scene, which lets a test rebuild a scene as a later launch.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "engine/ui/AdPlaceholder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/ads/ADNETCALL.h"
#include "game/ads/AdKitDemoGUI.h"
#include "game/ads/gdprdialog.h"
#include "game/level/Score_Popup.h"
#include "tests/game/GameFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The offline service, also noting what "GDPR" held when each consent call arrived.
class WitnessAds : public engine::OfflineAdService {
public:
    // The store is held by reference, so it has to outlive this service.
    WitnessAds(engine::Log& log, engine::Store& store) : OfflineAdService(log), store_(store) {}
    std::vector<std::string> consent_calls;
    void declare_consent_rules_apply() override {
        // The store is read before the call is passed on, so the entry shows the answer as it
        // stood on arrival. A caller that saved an acceptance first would be recorded here with
        // GDPR 1 instead of 0.
        consent_calls.push_back("rules apply, GDPR " + std::to_string(store_.get_int("GDPR")));
        OfflineAdService::declare_consent_rules_apply();
    }
    void grant_consent() override {
        consent_calls.push_back("grant, GDPR " + std::to_string(store_.get_int("GDPR")));
        OfflineAdService::grant_consent();
    }
    void revoke_consent() override {
        consent_calls.push_back("revoke, GDPR " + std::to_string(store_.get_int("GDPR")));
        OfflineAdService::revoke_consent();
    }

private:
    engine::Store& store_;
};

class AdsTest : public game_test::GameFixture {
protected:
    // Runs before the test body, so settings and service are in place when the first scene is
    // built. The three unit ids differ, which lets a recorded call show which kind of ad it was
    // for.
    AdsTest() {
        auto settings = std::make_unique<engine::BuildSettings>();
        settings->banner_ad_unit = "b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0";
        settings->interstitial_ad_unit = "1111111111111111111111111111111a";
        settings->rewarded_ad_unit = "2222222222222222222222222222222b";
        world.services().set_settings(std::move(settings));
        auto ads = std::make_unique<WitnessAds>(world.log(), world.store());
        // The plain pointer has to be taken before the move below, which leaves the unique_ptr
        // empty. The services own the object from then on; this pointer only observes it and must
        // not be deleted.
        service = ads.get();
        world.services().set_ads(std::move(ads));
    }

    // The single frame lets the dialog start and decide from the stored answer whether its panel
    // stays up. The store is left alone, so calling this again after clear_scene plays a second
    // launch with the earlier answer.
    void consent_scene() {
        build(
            R"({"objects": [{"name": "Consent", "components": [{"type": "gdprdialog", "gdprscence": "/Consent/Panel"}],
                  "children": [{"name": "Panel"}]}]})");
        frames(1);
    }

    // The extra fields are pasted right after the component's type value, so a non-empty string
    // has to begin with a comma, as in the empty-list test below; without it the JSON would not
    // parse.
    void ad_scene(const std::string& controller_fields = "") {
        build(R"({"objects": [{"name": "AdKitNativeAds"},
                              {"name": "Ads", "components": [{"type": "AdKitDemoGUI")" +
              controller_fields + "}]}]}");
        frames(1);
    }

    // Looked up by path on each call, so it still finds the right component after a test has
    // cleared the scene and built another.
    game::AdKitDemoGUI& controller() { return component<game::AdKitDemoGUI>("/Ads"); }

    WitnessAds* service = nullptr;
};

TEST_F(AdsTest, AFreshInstallKeepsTheDialogAndARejectionHidesItForGoodWithoutConsent) {
    consent_scene();
    EXPECT_TRUE(at("/Consent/Panel").active_self()) << "nobody has answered yet";
    component<game::gdprdialog>("/Consent").rejectiongdp();
    // A rejection stores 1 just as an acceptance does: the number says that the question was
    // answered, while which way it went is known to the service.
    EXPECT_EQ(world.store().get_int("GDPR"), 1);
    EXPECT_FALSE(at("/Consent/Panel").active_self());

    // Only the scene goes; the stored 1 stays, and the rebuilt dialog reads it in its first frame.
    world.clear_scene();
    consent_scene();
    EXPECT_FALSE(at("/Consent/Panel").active_self()) << "the next start hides the answered dialog";
    // One entry after two starts also shows that hiding an answered dialog sends no second revoke.
    // It reads 0 because the rejection reached the service before the 1 was written.
    EXPECT_EQ(service->consent_calls, (std::vector<std::string>{"revoke, GDPR 0"}))
        << "no consent is granted";
    EXPECT_EQ(service->current_consent_status(), engine::ConsentStatus::Revoked);
}

// Every path that changes the stored answer tells the service the same answer: the first dialog's
// accept, then the character screen's withdraw (the question reopened) and its allow.
TEST_F(AdsTest, AnAnswerGivenWithdrawnAndGivenAgainReachesTheService) {
    // Two dialogs with separate panels work on one stored answer and one service, so the steps
    // below can switch between them.
    build(R"({"objects": [
        {"name": "Consent", "components": [{"type": "gdprdialog", "gdprscence": "/Consent/Panel"}],
         "children": [{"name": "Panel"}]},
        {"name": "Again", "components": [{"type": "ADNETCALL", "gdprscence": "/Again/Panel", "Coins_text": "/Coins"}],
         "children": [{"name": "Panel"}]},
        {"name": "Coins", "components": [{"type": "Text"}]}]})");
    frames(1);
    // The steps run in order on the same world, each from the state the one before it left, so
    // moving or removing one changes what the later ones start from. The expected status and
    // stored number are those after the step.
    const struct {
        const char* step;
        std::function<void()> act;
        engine::ConsentStatus status;
        int stored;
    } steps[] = {
        {"accept", [&] { component<game::gdprdialog>("/Consent").IACCEPT(); }, engine::ConsentStatus::Granted,
         1},
        {"withdraw", [&] { component<game::ADNETCALL>("/Again").showgdp(); }, engine::ConsentStatus::Revoked,
         0},
        {"close unanswered", [&] { component<game::ADNETCALL>("/Again").noacceptdp(); },
         engine::ConsentStatus::Revoked, 0},
        {"allow", [&] { component<game::ADNETCALL>("/Again").IACCEPT(); }, engine::ConsentStatus::Granted, 1},
        {"withdraw again", [&] { component<game::ADNETCALL>("/Again").showgdp(); },
         engine::ConsentStatus::Revoked, 0},
        {"no thanks", [&] { component<game::gdprdialog>("/Consent").rejectiongdp(); },
         engine::ConsentStatus::Revoked, 1},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(service->current_consent_status(), s.status) << s.step;
        EXPECT_EQ(world.store().get_int("GDPR"), s.stored) << s.step;
    }
    // Each number is what the previous step had stored: accept finds 0, withdraw finds the 1 that
    // accept wrote, allow finds the 0 of the withdrawal, and the last rejection finds 0 again.
    // Closing unanswered leaves no entry, so six steps give seven calls, with two each for accept
    // and allow.
    EXPECT_EQ(service->consent_calls,
              (std::vector<std::string>{"rules apply, GDPR 0", "grant, GDPR 0", "revoke, GDPR 1",
                                        "rules apply, GDPR 0", "grant, GDPR 0", "revoke, GDPR 1",
                                        "revoke, GDPR 0"}))
        << "each call arrives before the answer is stored";
}

TEST_F(AdsTest, AcceptingTellsTheServiceRulesThenGrantBeforeTheAnswerIsStored) {
    consent_scene();
    component<game::gdprdialog>("/Consent").IACCEPT();
    // A vector comparison checks the order as well as the content: swapping the two calls, or
    // storing the 1 between them, would fail here.
    EXPECT_EQ(service->consent_calls, (std::vector<std::string>{"rules apply, GDPR 0", "grant, GDPR 0"}));
    EXPECT_EQ(world.store().get_int("GDPR"), 1);
    EXPECT_TRUE(world.log().contains("IACCEPT"));
    EXPECT_FALSE(at("/Consent/Panel").active_self());
    component<game::gdprdialog>("/Consent").SHOWDIALOGE();
    EXPECT_TRUE(at("/Consent/Panel").active_self());
    EXPECT_EQ(world.store().get_int("GDPR"), 1) << "showing again changes no answer";
}

TEST_F(AdsTest, TheControllerRegistersItsUnitsLoadsTheFourListsAndSwitchesOffNativeAds) {
    ad_scene();
    EXPECT_TRUE(world.log().contains("Status Label updated to: Consent dialog loaded"));
    // The mapping is keyed by unit id, so four lists of one unit each give three keys: banner,
    // interstitial and the rewarded unit.
    EXPECT_EQ(controller()._adUnitToLoadedMapping.size(), 3u) << "both rewarded lists share their unit";
    // Copies just the first four calls, since start may go on to make others. At least four must
    // have been recorded, because stepping an iterator past the end is undefined.
    const std::vector<std::string> loads(service->calls().begin(), service->calls().begin() + 4);
    EXPECT_EQ(loads,
              (std::vector<std::string>{"load banner adapters [b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0]",
                                        "load interstitial adapters [1111111111111111111111111111111a]",
                                        "load rewarded video adapters [2222222222222222222222222222222b]",
                                        "load rewarded video adapters [2222222222222222222222222222222b]"}));
    EXPECT_FALSE(at("/AdKitNativeAds").active_self());
}

TEST_F(AdsTest, ARewardedVideoPaysAtOnceAndTheNextOneIsRequested) {
    // A starting balance other than 0 shows that the reward is added and not assigned: 120 becomes
    // 170 after one tap and 220 after two.
    world.store().set_int("coins", 120);
    ad_scene();
    controller().showrewadedvideo();
    EXPECT_EQ(world.store().get_int("coins"), 170) << "paid at the tap, before any video played";
    // The availability question is the last entry in the call list, so the request for a video is
    // looked for in the log instead.
    EXPECT_EQ(service->calls().back(), "has rewarded video 2222222222222222222222222222222b: no");
    EXPECT_TRUE(world.log().contains(
        R"(ads: request rewarded video 2222222222222222222222222222222b keywords "rewarded,video,offline" at 37.7833 122.4167 customer "customer101")"));

    // Once the service reports the fetched video and its rewards, the bookkeeping holds them.
    for (int i = 0; i < 40; ++i)
        frames(1);
    // Forty frames at sixty a second are about 0.67 s, enough for the fetch to finish and the unit
    // to be marked as loaded.
    EXPECT_TRUE(controller()._adUnitToLoadedMapping["2222222222222222222222222222222b"]);
    controller().showrewadedvideo();
    EXPECT_EQ(world.store().get_int("coins"), 220);
    // Two hundred frames are about 3.3 s, which lets the video run its course before the rewards
    // are read.
    frames(200);
    EXPECT_EQ(controller()._adUnitToRewardsMapping["2222222222222222222222222222222b"],
              std::vector<std::string>{engine::OfflineAdService::kReward});
}

TEST_F(AdsTest, BannersAndAnEmptyBannerList) {
    ad_scene();
    controller().showbanner();
    EXPECT_EQ(service->visible_banners(), std::set<std::string>{"b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0"});
    controller().hidebanner();
    EXPECT_TRUE(service->visible_banners().empty());

    world.clear_scene();
    // The rebuilt scene gets a fresh controller while the service, with the calls already
    // recorded, stays the same.
    ad_scene(R"(, "_bannerAdUnits": [], "_rewardedVideoAdUnits": [])");
    // Emptied on the component too, so both lists are certainly empty at the taps below, whatever
    // start did with the ones from the scene.
    controller()._bannerAdUnits.clear();
    controller()._rewardedVideoAdUnits.clear();
    // Taken after the scene has started, so loads made by start are already in the count and just
    // the two calls below could raise it.
    const std::uint64_t calls = service->call_count();
    controller().hidebanner();
    controller().showrewadedvideo();
    EXPECT_EQ(service->call_count(), calls) << "empty lists make no call";
    // With no rewarded unit the tap pays nothing, whereas with a unit it adds 50 at once.
    EXPECT_EQ(world.store().get_int("coins"), 0);
}

TEST_F(AdsTest, ConsentThroughTheControllerIsReadBack) {
    ad_scene();
    controller().showgdpr();
    // No frame is stepped after showgdpr, so the controller has to refresh these fields within
    // that call.
    EXPECT_TRUE(controller()._canCollectPersonalInfo);
    EXPECT_EQ(controller()._currentConsentStatus, engine::ConsentStatus::Granted);
    EXPECT_FALSE(controller()._shouldShowConsentDialog);
    EXPECT_EQ(controller()._isGdprApplicable, engine::Applicability::Yes);
    controller().rejectgdpr();
    EXPECT_EQ(service->current_consent_status(), engine::ConsentStatus::Revoked);
}

// The window shows where an ad would be; a headless run keeps the panels down whatever the service
// holds, so nothing covers what a test or the bot taps.
TEST_F(AdsTest, PlaceholdersShowOnlyWhereTheWindowAskedAndCloseAsARealAdWould) {
    // The three ad panels start inactive, so one found active later was raised by the placeholder
    // component.
    build(R"({"objects": [{"name": "Ads", "components": [{"type": "AdPlaceholder", "Banner": "/Ads/Banner",
              "Interstitial": "/Ads/Interstitial", "Rewarded": "/Ads/Rewarded", "Countdown": "/Ads/Rewarded/Count"}],
              "children": [{"name": "Banner", "active": false}, {"name": "Interstitial", "active": false},
                           {"name": "Rewarded", "active": false, "children": [{"name": "Count",
                              "components": [{"type": "Text"}]}]}]}]})");
    // No show call follows for the interstitial: once fetched, the service puts it up by itself.
    // The rewarded video further down does need its own show call.
    service->request_interstitial("1111111111111111111111111111111a", "", "");
    service->show_banner("b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0", true);
    frames(40);
    ASSERT_TRUE(service->placeholder());
    EXPECT_FALSE(at("/Ads/Interstitial").active_self()) << "headless: state only";
    EXPECT_FALSE(at("/Ads/Banner").active_self());

    // Switching this on while the ads are already up in the service is enough; the next frame
    // raises both panels without a new request.
    service->set_placeholders_shown(true);
    frames(1);
    EXPECT_TRUE(at("/Ads/Interstitial").active_self());
    EXPECT_TRUE(at("/Ads/Banner").active_self());
    component<engine::AdPlaceholder>("/Ads").Close();
    frames(1);
    EXPECT_FALSE(at("/Ads/Interstitial").active_self()) << "the close button ends it at once";

    // Fetching takes time, so forty frames pass between the request and the show call.
    service->request_rewarded_video("2222222222222222222222222222222b", "", 0, 0, "");
    frames(40);
    service->show_rewarded_video("2222222222222222222222222222222b", "");
    frames(1);
    EXPECT_TRUE(at("/Ads/Rewarded").active_self());
    EXPECT_EQ(component<engine::Text>("/Ads/Rewarded/Count").text, "Reward in 3");
    // Nobody closes this one: it ends by itself within these 200 frames, about 3.3 s.
    frames(200);
    EXPECT_FALSE(at("/Ads/Rewarded").active_self());
}

// What covers the screen holds the game: scaled and unscaled time stand still under an interstitial,
// whatever scale the game had set, and run on from where they stood once it is closed. What only
// the service knows of (a run that shows no placeholders) holds nothing.
TEST_F(AdsTest, AnInterstitialOnScreenHoldsTheGamesTimeUntilItCloses) {
    build(R"({"objects": [{"name": "Ads", "components": [{"type": "AdPlaceholder",
              "Interstitial": "/Ads/Interstitial", "Closes_In": "/Ads/Interstitial/Count"}],
              "children": [{"name": "Interstitial", "active": false, "children": [{"name": "Count",
                "components": [{"type": "Text"}]}]}]}]})");
    const std::string unit = "1111111111111111111111111111111a";
    service->request_interstitial(unit, "", "");
    frames(40);
    ASSERT_TRUE(service->placeholder());
    EXPECT_FALSE(world.time().is_held_still()) << "not on screen: nothing is held";

    service->set_placeholders_shown(true);
    // A scale that is neither 0 nor 1 tells a separate hold from one made by setting the scale to
    // 0, which would lose the game's value and fail the scale check below.
    world.time().set_scale(0.5f);
    // This frame raises the panel and begins the hold. The clocks are read after it, so whatever
    // it added itself stays out of the comparison.
    frames(1);
    const double scaled = world.time().elapsed();
    const double unscaled = world.time().unscaled_elapsed();
    const double real = world.time().real_elapsed();
    frames(60);
    EXPECT_TRUE(at("/Ads/Interstitial").active_self());
    // By now 40 + 1 + 60 = 101 frames have run, about 1.68 s. Up since 0.5 s, the ad has shown for
    // 1.18 s of its 5, and the 3.82 s left are written as 4.
    EXPECT_EQ(component<engine::Text>("/Ads/Interstitial/Count").text, "Closes in 4")
        << "up since half a second in, for five seconds of the real clock";
    EXPECT_EQ(world.time().elapsed(), scaled);
    EXPECT_EQ(world.time().unscaled_elapsed(), unscaled);
    EXPECT_EQ(world.time().delta(), 0.0f);
    EXPECT_EQ(world.time().unscaled_delta(), 0.0f);
    EXPECT_NEAR(world.time().real_elapsed(), real + 1.0, 1e-3) << "the ad's own clock runs on";
    EXPECT_EQ(world.time().scale(), 0.5f) << "the game's scale is kept for after the ad";

    component<engine::AdPlaceholder>("/Ads").Close();
    // Just one of these two frames moves the clocks: the first takes the hold off and the second
    // runs. At scale 0.5 it adds half a frame to scaled time and a whole one to unscaled time.
    frames(1);
    frames(1);
    EXPECT_FALSE(world.time().is_held_still());
    EXPECT_NEAR(world.time().elapsed(), scaled + 0.5 * dt, 1e-6) << "time runs on from where it stood";
    EXPECT_NEAR(world.time().unscaled_elapsed(), unscaled + dt, 1e-6);
}

// A banner on screen takes a strip across the top of the canvas: the game's widgets lay out below it,
// the ads' own panels over the whole canvas; hidden, it gives the strip back.
TEST_F(AdsTest, ABannerOnScreenTakesTheTopStripFromTheGamesLayout) {
    // The title hangs from the top edge with its centre 30 down and a height of 60, so its own top
    // lies at y 0 without a strip. The Ads rectangle is marked whole_canvas, which keeps it out of
    // the strip's reach.
    build(
        R"({"objects": [{"name": "Ads", "components": [{"type": "UiRect", "fill": true, "whole_canvas": true},
              {"type": "AdPlaceholder", "Banner": "/Ads/Banner"}], "children": [{"name": "Banner", "active": false}]},
              {"name": "Title", "components": [{"type": "UiRect", "anchor": [0.5, 0], "size": [400, 60],
                "offset": [0, 30]}]},
              {"name": "Backdrop", "components": [{"type": "UiRect", "fill": true}]}]})");
    const std::string unit = "b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0";
    service->show_banner(unit, true);
    frames(1);
    EXPECT_EQ(component<engine::UiRect>("/Title").screen_rect().y, 0.0f) << "not on screen: no strip";

    service->set_placeholders_shown(true);
    frames(1);
    EXPECT_TRUE(at("/Ads/Banner").active_self());
    const float strip = engine::Screen::kBannerStrip;
    EXPECT_EQ(component<engine::UiRect>("/Title").screen_rect().y, strip);
    const engine::ScreenRect backdrop = component<engine::UiRect>("/Backdrop").screen_rect();
    EXPECT_EQ(backdrop.y, strip);
    // A widget that fills the canvas gets shorter as well as lower, so its bottom edge stays at
    // 720.
    EXPECT_EQ(backdrop.height, 720.0f - strip);
    EXPECT_EQ(component<engine::UiRect>("/Ads").screen_rect().y, 0.0f);
    EXPECT_EQ(component<engine::UiRect>("/Ads").screen_rect().height, 720.0f);

    service->show_banner(unit, false);
    frames(1);
    EXPECT_EQ(component<engine::UiRect>("/Title").screen_rect().y, 0.0f);
}

// A callout pinned to a point of the 3D view stays on that point while a banner takes its strip: the
// view itself is not moved by the strip, so neither is what marks a place in it.
TEST_F(AdsTest, ACalloutPinnedToThe3DViewIsNotMovedByTheBannerStrip) {
    // Lift and Rise are 0, so the popup sits exactly on its point. That point lies straight ahead
    // of the camera and so falls in the middle of the 1280 by 720 view, at 640, 360.
    build(
        R"({"objects": [{"name": "Main", "components": [{"type": "Camera", "main": true, "field_of_view": 60}]},
              {"name": "Popup", "active": false, "components": [{"type": "UiRect", "anchor": [0, 0], "size": [200, 80]},
                {"type": "Text"}, {"type": "Score_Popup", "Lifetime": 1.0, "Lift": 0, "Rise": 0}]}]})");
    frames(1);
    // The strip is set directly, as this scene has no placeholder component to raise it. No frame
    // follows Show, so the popup must be in place when that call returns.
    world.services().screen().set_top_strip(engine::Screen::kBannerStrip);
    component<game::Score_Popup>("/Popup").Show({0, 0, 10}, "+1", {0, 1, 0, 1});
    const engine::Vec2 centre = component<engine::UiRect>("/Popup").screen_rect().center();
    EXPECT_NEAR(centre.x, 640.0f, 0.01f);
    EXPECT_NEAR(centre.y, 360.0f, 0.01f) << "the middle of the view, not the strip's height below it";
}

} // namespace
