/*
 * Drives OfflineAdService the way a game would and checks what it records, logs and reports back.
 * Each call becomes a line in a bounded list and in the log, while requested ads become ready only
 * as deliver_events moves time on by the seconds it is given. A listener hears of loads, rewards
 * and dismissals; the placeholder, the visible banners and the consent answers are read from the
 * service itself. Each test builds its own log and service, so no state passes between them.
 */
#include "engine/core/Log.h"
#include "engine/services/OfflineAdService.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kUnit = "9c8b7a6f5e4d4c3b8a29180f7e6d5c4b";

// Every call the game makes, each as its line: recorded in order and logged the same way.
TEST(AdServiceTest, EveryCallIsRecordedAndLoggedAsOneLine) {
    engine::Log log;
    engine::OfflineAdService ads(log);
    // The calls go through the interface, while ads stays at hand because the recorded calls are
    // read from the concrete class.
    engine::AdService& service = ads;
    service.request_interstitial("3f2b", "", "");
    service.declare_consent_rules_apply();
    service.grant_consent();
    service.revoke_consent();
    service.load_banner_adapters({"7a1c"});
    service.load_interstitial_adapters({"3f2b", "3f2c"});
    service.load_rewarded_video_adapters({});
    service.request_banner("7a1c", engine::BannerPosition::TopCenter, {});
    service.show_banner("7a1c", true);
    service.show_banner("7a1c", false);
    service.request_rewarded_video(kUnit, "rewarded,video,offline", 37.7833, 122.4167, "customer101");
    service.show_rewarded_video(kUnit, "");
    // Questions are recorded as well, with the answer in the line, so the returned values can be
    // dropped here. This one answers no because no time has been delivered since the request.
    service.has_rewarded_video(kUnit);
    service.select_reward(kUnit, "50 coins");
    service.can_collect_personal_info();
    service.current_consent_status();
    service.should_show_consent_dialog();
    service.is_gdpr_applicable();

    // The order must match the calls above. The consent answers at the end follow from declaring,
    // granting and then revoking: the rules apply, the status is revoked, and since that is an
    // answer no dialog is due.
    const std::vector<std::string> expected = {
        R"(request interstitial 3f2b keywords "" user data keywords "")",
        "declare consent rules apply",
        "grant consent",
        "revoke consent",
        "load banner adapters [7a1c]",
        "load interstitial adapters [3f2b, 3f2c]",
        "load rewarded video adapters []",
        "request banner 7a1c at top centre max 320x50",
        "show banner 7a1c",
        "hide banner 7a1c",
        "request rewarded video " + kUnit +
            R"( keywords "rewarded,video,offline" at 37.7833 122.4167 customer "customer101")",
        "show rewarded video " + kUnit + R"( custom data "")",
        "has rewarded video " + kUnit + ": no",
        "select reward " + kUnit + R"( "50 coins")",
        "can collect personal info: no",
        "current consent status: revoked",
        "should show consent dialog: no",
        "is gdpr applicable: yes",
    };
    EXPECT_EQ(std::vector<std::string>(ads.calls().begin(), ads.calls().end()), expected);
    EXPECT_EQ(ads.call_count(), expected.size());
    // This stops the test on a wrong count, since the loop below would otherwise index past the
    // end of the log.
    ASSERT_EQ(log.lines().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(log.lines()[i], "ads: " + expected[i]);
}

// The service lasts the whole run and every scene load calls it: only the latest calls are kept, the
// newest last, while the count and the log still see every one.
TEST(AdServiceTest, OnlyTheLatestCallsAreKeptButEveryOneIsCountedAndLogged) {
    engine::Log log;
    engine::OfflineAdService ads(log);
    const std::size_t kept = engine::OfflineAdService::kKeptCalls;
    // Even numbers show and odd ones hide. If the limit were 10, 35 calls would be made and units
    // 25 to 34 kept. The oldest kept number, 2 * kept + 5, is always odd and so a hide; the
    // newest, 3 * kept + 4, is a show only while the limit is an even number.
    for (std::size_t i = 0; i < 3 * kept + 5; ++i)
        ads.show_banner("unit" + std::to_string(i), i % 2 == 0);
    EXPECT_EQ(ads.call_count(), 3 * kept + 5);
    ASSERT_EQ(ads.calls().size(), kept);
    EXPECT_EQ(ads.calls().front(), "hide banner unit" + std::to_string(2 * kept + 5));
    EXPECT_EQ(ads.calls().back(), "show banner unit" + std::to_string(3 * kept + 4));
    EXPECT_EQ(log.lines().back(), "ads: show banner unit" + std::to_string(3 * kept + 4));
    EXPECT_EQ(log.lines().size(), 3 * kept + 5);
}

// Writes down what the service reports, as lines.
struct Listener : engine::AdListener {
    std::vector<std::string> heard;
    void ad_loaded(const std::string& unit) override { heard.push_back("loaded " + unit); }
    void ad_dismissed(const std::string& unit) override { heard.push_back("dismissed " + unit); }
    void rewards_available(const std::string& unit, const std::vector<std::string>& rewards) override {
        // Only the first reward is written down. at() throws on an empty list, so a report without
        // rewards fails the test.
        heard.push_back("rewards " + unit + " " + rewards.at(0));
    }
};

TEST(AdServiceTest, ARewardedVideoIsReadyAMomentAfterItsRequestAndUntilItIsShown) {
    engine::Log log;
    engine::OfflineAdService ads(log);
    Listener listener;
    ads.add_listener(listener);
    EXPECT_FALSE(ads.has_rewarded_video(kUnit));
    ads.request_rewarded_video(kUnit, "", 0.0, 0.0, "");
    // Time adds up over the calls: 0.4 s is too early and 0.9 s in all is enough. The test leaves
    // open where between the two the video becomes ready.
    ads.deliver_events(0.4);
    EXPECT_FALSE(ads.has_rewarded_video(kUnit)) << "still fetching";
    ads.deliver_events(0.5);
    EXPECT_TRUE(ads.has_rewarded_video(kUnit));
    EXPECT_FALSE(ads.has_rewarded_video("another unit")) << "readiness is per unit";
    EXPECT_EQ(listener.heard, std::vector<std::string>{"loaded " + kUnit});

    ads.show_rewarded_video(kUnit, "");
    EXPECT_FALSE(ads.has_rewarded_video(kUnit));
    // The next line looks inside the placeholder, so the test must stop here if there is none.
    ASSERT_TRUE(ads.placeholder());
    EXPECT_EQ(ads.placeholder()->kind, engine::OfflineAdService::Placeholder::Kind::RewardedVideo);
    ads.close_placeholder();
    EXPECT_TRUE(ads.placeholder()) << "a rewarded video cannot be skipped";
    // Closing did nothing, so time alone has to end the video. The listener must then hear of the
    // reward before the dismissal.
    ads.deliver_events(3.5);
    EXPECT_FALSE(ads.placeholder());
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"loaded " + kUnit, "rewards " + kUnit + " 50 coins",
                                                        "dismissed " + kUnit}));
    // Showing again with nothing fetched changes nothing.
    ads.show_rewarded_video(kUnit, "");
    EXPECT_FALSE(ads.placeholder());
}

TEST(AdServiceTest, AnInterstitialShowsOnceLoadedUntilItsTimeOrItsCloseButton) {
    engine::Log log;
    engine::OfflineAdService ads(log);
    Listener listener;
    ads.add_listener(listener);
    ads.request_interstitial("3f2b", "", "");
    // Delivering no time must not finish the load, even though the request has already been made.
    ads.deliver_events(0.0);
    EXPECT_FALSE(ads.placeholder());
    ads.deliver_events(0.5);
    // No show call was made: for an interstitial the request alone puts the placeholder up once
    // the ad has loaded.
    ASSERT_TRUE(ads.placeholder());
    EXPECT_DOUBLE_EQ(ads.placeholder_seconds_left(), 5.0);
    ads.deliver_events(2.0);
    EXPECT_DOUBLE_EQ(ads.placeholder_seconds_left(), 3.5);
    // The 3.5 s still left are more than the 2.0 s delivered next, so it is the close and not the
    // clock that ends this placeholder.
    ads.close_placeholder();
    ads.deliver_events(2.0);
    EXPECT_FALSE(ads.placeholder());
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"loaded 3f2b", "dismissed 3f2b"}));
}

TEST(AdServiceTest, BannersShowAndHideAsState) {
    engine::Log log;
    engine::OfflineAdService ads(log);
    ads.show_banner("7a1c", true);
    ads.show_banner("7a1d", true);
    // Hiding one unit must leave the other on screen, so visibility is kept per unit.
    ads.show_banner("7a1c", false);
    EXPECT_EQ(ads.visible_banners(), std::set<std::string>{"7a1d"});
}

TEST(AdServiceTest, ConsentAnswersFollowWhatTheGameLastSaid) {
    engine::Log log;
    engine::OfflineAdService ads(log);
    EXPECT_EQ(ads.is_gdpr_applicable(), engine::Applicability::Unknown);
    EXPECT_EQ(ads.current_consent_status(), engine::ConsentStatus::Unknown);
    // While it is unknown whether the rules apply, the player is not asked.
    EXPECT_FALSE(ads.should_show_consent_dialog());

    ads.declare_consent_rules_apply();
    EXPECT_EQ(ads.is_gdpr_applicable(), engine::Applicability::Yes);
    EXPECT_TRUE(ads.should_show_consent_dialog()) << "the rules apply and nobody has answered";
    // Collecting needs a granted consent; a question nobody has answered counts as no.
    EXPECT_FALSE(ads.can_collect_personal_info());

    ads.grant_consent();
    EXPECT_EQ(ads.current_consent_status(), engine::ConsentStatus::Granted);
    EXPECT_TRUE(ads.can_collect_personal_info());
    EXPECT_FALSE(ads.should_show_consent_dialog());

    ads.revoke_consent();
    EXPECT_EQ(ads.current_consent_status(), engine::ConsentStatus::Revoked);
    EXPECT_FALSE(ads.can_collect_personal_info());
    // Revoking changes the player's answer alone. That the rules apply was declared separately and
    // stays.
    EXPECT_EQ(ads.is_gdpr_applicable(), engine::Applicability::Yes);
}

} // namespace
