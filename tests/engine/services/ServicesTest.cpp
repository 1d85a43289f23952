/*
 * Checks the services a world hands out, then links and build settings on their own. A bare world
 * must answer with defaults; a store handed in replaces the default, while a null ad service does
 * not. A link is first judged by its form, and an accepted one is either just logged or passed to
 * an opener program, which runs by itself until reap collects it. Build settings come from a JSON
 * file, and a fault in it must raise an EngineError that names the file and the problem.
 */
#include "engine/services/Services.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Screen.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A world no session has set up still answers every service, offline: nothing can be missing.
TEST(ServicesTest, BareWorldAnswersEveryServiceOffline) {
    engine::World world;
    engine::Services& services = world.services();

    services.ads().request_interstitial(services.settings().interstitial_ad_unit, "", "");
    EXPECT_TRUE(world.log().contains(R"(ads: request interstitial  keywords "" user data keywords "")"));
    EXPECT_TRUE(services.links().open("https://example.com/store"));
    EXPECT_TRUE(world.log().contains("open link: https://example.com/store"));
    services.screen().set_sleep_timeout(engine::Screen::kNeverSleep);
    EXPECT_EQ(services.screen().sleep_timeout(), engine::Screen::kNeverSleep);

    services.store().set_int("coins", 5);
    EXPECT_EQ(world.store().get_int("coins"), 5) << "the world's store is the record's store";
    engine::MemoryStore own;
    world.set_store(&own);
    // The key reads 0 and not 5 because the new store starts empty: nothing is carried over from
    // the store it replaces.
    EXPECT_EQ(services.store().get_int("coins"), 0) << "a store handed in replaces the fallback";

    services.set_ads(nullptr);
    EXPECT_NO_THROW(services.ads().has_rewarded_video("unit")) << "a null hand-over keeps the default";
}

TEST(LinksTest, OnlyPlainWebLinksAreAccepted) {
    const struct {
        const char* url;
        // The refused rows cover other schemes, addresses without a host, and text with a space, a
        // line break or a leading dash, which a program started with it could take for an option.
        bool safe;
    } cases[] = {
        {"https://example.com/app", true},
        {"http://example.com/search?q=games&x=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"--version", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::Links::is_safe_web_link(c.url), c.safe) << c.url;
}

TEST(LinksTest, HeadlessLinksAreLoggedNotOpened) {
    engine::Log log;
    // With false no opener is started: an accepted link is written to the log and open still
    // returns true, while a refused one is logged and returns false.
    engine::Links links(log, false);
    EXPECT_TRUE(links.open("https://example.com/store"));
    EXPECT_FALSE(links.open("ftp://example.com"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "open link: https://example.com/store");
    EXPECT_EQ(log.lines()[1], "link refused (not an http(s) link): ftp://example.com");
}

// An opener that stays (a browser kept in front) must not hold the game's frame: open() hands the
// link over and returns while the opener is still running, and the opener is collected once done.
TEST(LinksTest, AnOpenerThatStaysDoesNotHoldTheCaller) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("links-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path opener = dir / "slow-opener";
    // The test and the script talk through two files: the script waits until release exists, then
    // writes the link it was given into done.
    const fs::path release = dir / "release";
    const fs::path done = dir / "done";
    {
        // Gives up on its own after 20 s, so a failing test never leaves it behind for long.
        std::ofstream script(opener);
        script << "#!/bin/sh\n"
               << "i=0\n"
               << "while [ ! -e '" << release.string()
               << "' ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done\n"
               << "echo \"$1\" > '" << done.string() << "'\n";
    }
    // The script can be started only once it is executable. Its stream was closed by the block
    // above, so the text is written out and the file is no longer open for writing.
    fs::permissions(opener, fs::perms::owner_all);

    engine::Log log;
    {
        engine::Links links(log, true, opener.string());
        ASSERT_TRUE(links.open("https://example.com/store"));
        // The release file is not there yet, so done could exist here only if open() had lasted
        // until the script gave up.
        EXPECT_FALSE(fs::exists(done)) << "open() waited for the opener to finish";
        EXPECT_EQ(links.running(), 1u);

        std::ofstream(release).put('x');
        // Waits at most 400 times 25 ms, about 10 s, and stops as soon as a reap has collected the
        // opener.
        for (int i = 0; i < 400 && links.running() > 0; ++i) {
            links.reap();
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        EXPECT_EQ(links.running(), 0u) << "the finished opener was never collected";
    }
    // The script writes done before it ends, so once it has been collected the line is complete.
    std::string handed;
    std::getline(std::ifstream(done), handed);
    EXPECT_EQ(handed, "https://example.com/store");
    EXPECT_TRUE(log.contains("open link: https://example.com/store"));
    fs::remove_all(dir);
}

TEST(LinksTest, AMissingOpenerIsLoggedAndRefused) {
    engine::Log log;
    // The opener is switched on but its name leads to no program. The form of the link is fine, so
    // the refusal has to come from the failed start, and nothing may be left counted as running.
    engine::Links links(log, true, "no-such-opener-for-links-test");
    EXPECT_FALSE(links.open("https://example.com/store"));
    EXPECT_TRUE(log.contains("link could not be opened: no no-such-opener-for-links-test on this machine"));
    EXPECT_EQ(links.running(), 0u);
}

class BuildSettingsTest : public ::testing::Test {
protected:
    // The name of the running test is part of the file name, so the tests of this fixture do not
    // share a file when they run at the same time.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before load reads it.
    void write(const std::string& text) { std::ofstream(file) << text; }
    void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(BuildSettingsTest, ReadsEverySetting) {
    write(R"({"rate_us_link": "https://a", "other_game_link": "https://b", "more_games_link": "https://c",
              "interstitial_ad_unit": "i", "banner_ad_unit": "b", "rewarded_ad_unit": "r",
              "privacy_policy_link": "https://p", "ad_privacy_link": "https://q"})");
    const auto s = engine::BuildSettings::load(file);
    EXPECT_EQ(s.rate_us_link, "https://a");
    EXPECT_EQ(s.more_games_link, "https://c");
    EXPECT_EQ(s.rewarded_ad_unit, "r");
    EXPECT_EQ(s.ad_privacy_link, "https://q");
}

TEST_F(BuildSettingsTest, FaultsNameTheFileAndTheKey) {
    const struct {
        const char* text;
        // A part of the expected message. An unknown key is a fault and is not skipped, so a
        // misspelt setting cannot pass for one that was left out.
        const char* fault;
    } cases[] = {
        {R"({"rate_us_lnk": "https://a"})", "unknown setting \"rate_us_lnk\""},
        {R"({"rate_us_link": 3})", "\"rate_us_link\" is a text"},
        {R"([1, 2])", "settings are a JSON object"},
        {R"({"rate_us_link": )", "not valid JSON"},
    };
    for (const auto& c : cases) {
        write(c.text);
        try {
            engine::BuildSettings::load(file);
            // Reached only when load did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const engine::EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

} // namespace
