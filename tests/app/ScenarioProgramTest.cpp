/*
 * Runs the program's entry function and its headless runner in-process and checks exit codes, both
 * output streams and what is left on disk. The run_program tests pass argument lists as a command
 * line would, with scripts and store files made in a scratch folder for each test. They tell three
 * outcomes apart: 0 for a run that went through, 1 for a script that failed, and 2 for a store or
 * script path that was refused. The last tests go below the command line, to the runner on a
 * session with the probe classes and to the arithmetic that turns seconds into frames.
 */
#include "app/Program.h"
#include "app/automation/WorldEcho.h"
#include "app/program/GameSession.h"
#include "app/program/HeadlessRunner.h"
#include "engine/core/World.h"
#include "tests/app/ScenarioProbe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace app {
namespace {

using testing::HasSubstr;

// A scratch folder removed with the test.
class ScenarioProgramTest : public testing::Test {
protected:
    // The test's name is part of the folder name, so different tests running at once in separate
    // processes do not remove each other's files. Clearing the folder first drops what an
    // interrupted run may have left.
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
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the path is handed out.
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
    // A file where the store's folder should be: no progress file can be made there.
    write("blocker", "not a folder");
    std::ostringstream out, err;
    EXPECT_EQ(
        run_program({"--headless", "--store", (dir_ / "blocker" / "progress.db").string(), "--seconds", "0"},
                    out, err),
        0);
    // The fault is told twice, as a game log line on the output and on the error stream, yet the
    // exit code stays 0.
    EXPECT_THAT(out.str(), testing::StartsWith("log: progress store: "));
    EXPECT_THAT(out.str(), HasSubstr("scene = Boot\n"));
    EXPECT_THAT(err.str(), HasSubstr("progress store: "));
}

// What a mistyped path can point at: each is refused before anything opens it, and left as it was.
TEST_F(ScenarioProgramTest, StoreOrScriptPathThatIsNotOneExitsWithTwoAndIsLeftAlone) {
    const std::string text = write("notes.txt", "my shopping list\n");
    const auto folder = dir_ / "a_folder";
    std::filesystem::create_directories(folder);
    const auto fifo = dir_ / "a_fifo";
    // Opening a FIFO for reading normally blocks until a writer appears, so a program that opened
    // it before checking its kind could hang this test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string foreign = (dir_ / "other.db").string();
    {
        // A well-formed database with a table of its own: a check of the file format alone would
        // accept it, so the refusal has to come from its contents. It is closed before its bytes
        // are recorded below.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE songs(title TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string script = write("ok.scenario", "store print coins\n");
    const auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string text_before = bytes(text), foreign_before = bytes(foreign);

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--store", text}, "it is not a SQLite database"},
        {{"--store", folder.string()}, "it is a folder"},
        {{"--store", fifo.string()}, "it is a pipe (FIFO)"},
        {{"--store", foreign}, "holds something other than the game's progress"},
        {{"--store", "memory", "--script", folder.string()}, "is a folder, not a scenario file"},
        // Opens, then fails the first read: not an empty script.
        {{"--store", "memory", "--script", "/proc/self/mem"}, "cannot read /proc/self/mem to its end: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + (c.args.size() > 2 ? " " + c.args[3] : ""));
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Cases of two arguments bring only a store, so they get a script that works and the store
        // is the one thing wrong. Cases of four bring their own script path, which is args[3] in
        // the trace above.
        if (c.args.size() == 2) args.insert(args.end(), {"--script", script});
        std::ostringstream out, err;
        EXPECT_EQ(run_program(args, out, err), 2);
        EXPECT_THAT(err.str(), HasSubstr(c.message));
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(bytes(text), text_before);
    EXPECT_EQ(bytes(foreign), foreign_before);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // The listing also catches files that should not have appeared, such as a journal beside a
    // refused database. It is sorted because directory iteration has no fixed order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"a_fifo", "a_folder", "notes.txt", "ok.scenario", "other.db"}));
}

TEST_F(ScenarioProgramTest, StoreThatIsEmptyOrNewOrTheGamesOwnIsUsed) {
    const std::string empty = write("empty.db", "");
    const std::string fresh = (dir_ / "fresh.db").string();
    const std::string script = write("s.scenario", "store set coins 7\nexpect store coins == 7\n");
    // The path "fresh" comes twice on purpose: the first pass finds no file there, and the second
    // finds the store that the first one made.
    for (const std::string& store : {empty, fresh, fresh}) {
        std::ostringstream out, err;
        EXPECT_EQ(run_program({"--headless", "--store", store, "--script", script}, out, err), 0)
            << err.str();
        EXPECT_EQ(err.str(), "");
    }
}

TEST_F(ScenarioProgramTest, ScriptRunsAgainstTheStoreFileAndKeepsItsValues) {
    const std::string store = (dir_ / "progress.db").string();
    const std::string set =
        write("set.scenario", "store set coins 500\nstore print coins\nexpect store coins == 500\n");
    const std::string check = write("check.scenario", "expect store coins == 500\n");
    std::ostringstream out, err;
    // The two runs share nothing but the store file, so the 500 that the second script expects
    // must have been read back from disk.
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
    const WorldEcho echo(session.world(), out, WorldEcho::Backlog::Tell);
    // One second at 0.25 s a frame is four frames, which the frame count below confirms.
    EXPECT_EQ(HeadlessRunner(session.world(), 0.25f, out, err).run(1.0, "Fixture"), 0);
    // The probe logs from its start, in the first frame after the switch.
    EXPECT_EQ(out.str(), "scene = Fixture\nlog: probe started\n");
    EXPECT_EQ(session.world().time().frame(), 4u);
    EXPECT_EQ(HeadlessRunner(session.world(), 0.25f, out, err).run(1.0, "Missing"), 1);
    EXPECT_THAT(err.str(), HasSubstr("cannot load scene \"Missing\""));
}

// A part of a frame counts as a whole one, so 0.05 s at 0.1 s gives 1, while zero and negative
// times give 0. The float nearest to 1/60 lies slightly above it, so one second divided by it is
// about 59.999997; cutting that down would give 59 instead of 60.
TEST(ScenarioFramesTest, FramesForACountOfSeconds) {
    EXPECT_EQ(frames_for(1.0, 1.0f / 60.0f), 60);
    EXPECT_EQ(frames_for(10.0, 1.0f / 60.0f), 600);
    EXPECT_EQ(frames_for(0.05, 0.1f), 1);
    EXPECT_EQ(frames_for(0.0, 0.1f), 0);
    EXPECT_EQ(frames_for(-1.0, 0.1f), 0);
}

} // namespace
} // namespace app
