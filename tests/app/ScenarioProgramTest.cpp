#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/Program.h"
#include "engine/core/World.h"
#include "tests/app/ScenarioProbe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace app {
namespace {

using testing::HasSubstr;

// A scratch folder removed with the test.
class ScenarioProgramTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("sports_game_program_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text) {
        const auto file = dir_ / name;
        std::ofstream(file) << text;
        return file.string();
    }
    std::filesystem::path dir_;
};

TEST_F(ScenarioProgramTest, HeadlessWithoutScriptBootsAndTellsEachSwitch) {
    std::ostringstream out, err;
    EXPECT_EQ(run_program({"--headless", "--store", "memory", "--seconds", "0.5"}, out, err), 0);
    EXPECT_EQ(out.str(), "scene = Boot\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(ScenarioProgramTest, StoreFaultAtOpeningIsLoggedAndTheGameGoesOn) {
    // A folder where the file should be cannot be opened as a database.
    std::filesystem::create_directories(dir_ / "progress.db");
    std::ostringstream out, err;
    EXPECT_EQ(
        run_program({"--headless", "--store", (dir_ / "progress.db").string(), "--seconds", "0"}, out, err),
        0);
    EXPECT_THAT(out.str(), testing::StartsWith("log: progress store: "));
    EXPECT_THAT(out.str(), HasSubstr("scene = Boot\n"));
    EXPECT_THAT(err.str(), HasSubstr("progress store: "));
}

TEST_F(ScenarioProgramTest, ScriptRunsAgainstTheStoreFileAndKeepsItsValues) {
    const std::string store = (dir_ / "progress.db").string();
    const std::string set =
        write("set.scenario", "store set coins 500\nstore print coins\nexpect store coins == 500\n");
    const std::string check = write("check.scenario", "expect store coins == 500\n");
    std::ostringstream out, err;
    EXPECT_EQ(run_program({"--headless", "--script", set, "--store", store}, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "store coins = 500\nok\n");
    std::ostringstream out2, err2;
    EXPECT_EQ(run_program({"--headless", "--script", check, "--store", store}, out2, err2), 0) << err2.str();
    EXPECT_EQ(out2.str(), "ok\n");
}

TEST_F(ScenarioProgramTest, FailingScriptExitsWithOne) {
    const std::string script = write("fail.scenario", "load Boot\nexpect text /Canvas/Logo == \"Other\"\n");
    std::ostringstream out, err;
    EXPECT_EQ(run_program({"--headless", "--script", script, "--store", "memory"}, out, err), 1);
    EXPECT_THAT(err.str(), HasSubstr("error: line 2: expected text /Canvas/Logo == \"Other\""));
}

TEST(ScenarioHeadlessTest, TellsSwitchesAndLogLinesAsTheyHappen) {
    std::ostringstream session_err, out, err;
    SessionSettings settings;
    settings.assets = SPORTS_TEST_DATA "/app/assets";
    GameSession session(settings, session_err);
    app_test::register_scenario_fixture_types(session.world().registry());
    EXPECT_EQ(HeadlessRunner(session.world(), 0.25f, out, err).run(1.0, "Fixture"), 0);
    // The probe logs from its start, in the first frame after the switch.
    EXPECT_EQ(out.str(), "scene = Fixture\nlog: probe started\n");
    EXPECT_EQ(session.world().time().frame(), 4u);
    EXPECT_EQ(HeadlessRunner(session.world(), 0.25f, out, err).run(1.0, "Missing"), 1);
    EXPECT_THAT(err.str(), HasSubstr("cannot load scene \"Missing\""));
}

TEST(ScenarioFramesTest, FramesForACountOfSeconds) {
    EXPECT_EQ(frames_for(1.0, 1.0f / 60.0f), 60);
    EXPECT_EQ(frames_for(10.0, 1.0f / 60.0f), 600);
    EXPECT_EQ(frames_for(0.05, 0.1f), 1);
    EXPECT_EQ(frames_for(0.0, 0.1f), 0);
    EXPECT_EQ(frames_for(-1.0, 0.1f), 0);
}

} // namespace
} // namespace app
