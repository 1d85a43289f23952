/*
 * Checks the window and screenshot options twice over: by parsing alone, then by running the whole
 * program in-process through run_program and looking at its exit code, its two output streams and
 * the PNG files it leaves. The runs that open a window share a fixture that writes a small scene
 * and script into a temporary folder and switches SDL to its offscreen driver, so they need no
 * display. Output from successive runs piles up in the same two streams, so a test that runs more
 * than once clears what it compares. Exit code 2 stands for a bad command line, 1 for a failure
 * while running and 0 for success.
 */
#include "app/Program.h"
#include "app/program/Options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/render/PngFile.h"
#include "tests/support/CaseNames.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace app {
namespace {

using Args = std::vector<std::string>;
using testing::HasSubstr;
using testing::Not;

TEST(WindowOptionsTest, ReadsTheWindowAndScreenshotOptions) {
    // Both spellings are mixed on purpose, "--at 0" and "--at=2.5", and each --at belongs to the
    // --screenshot before it. Two pictures at 2.5 are accepted: times may repeat, they just may
    // not go backwards.
    const Options o =
        parse_options({"--window", "640x360", "--fullscreen", "--screenshot", "a.png", "--at", "0",
                       "--screenshot=b.png", "--at=2.5", "--screenshot", "c.png", "--at", "2.5"});
    EXPECT_EQ(o.window_width, 640);
    EXPECT_EQ(o.window_height, 360);
    EXPECT_TRUE(o.fullscreen);
    ASSERT_EQ(o.screenshots.size(), 3u);
    EXPECT_EQ(o.screenshots[0].file, "a.png");
    EXPECT_DOUBLE_EQ(o.screenshots[0].at, 0.0);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_DOUBLE_EQ(o.screenshots[1].at, 2.5);
    EXPECT_DOUBLE_EQ(o.screenshots[2].at, 2.5);

    const Options defaults = parse_options({});
    EXPECT_EQ(defaults.window_width, 1280);
    EXPECT_EQ(defaults.window_height, 720);
    EXPECT_FALSE(defaults.fullscreen);
    EXPECT_TRUE(defaults.screenshots.empty());
    EXPECT_TRUE(defaults.record.empty());
    EXPECT_EQ(parse_options({"--record", "session.scenario"}).record, "session.scenario");
}

struct BadCase {
    Args args;
    // A fragment looked for in the error stream, so the wording around it is free to change.
    const char* message;
};

class WindowOptionsRejectTest : public testing::TestWithParam<BadCase> {};

// A bad command line must come back as an exit code and a message, not as an exception, and
// standard output must stay empty.
TEST_P(WindowOptionsRejectTest, NamesTheProblemAndExitsWithTwo) {
    const BadCase& c = GetParam();
    std::ostringstream out, err;
    EXPECT_EQ(run_program(c.args, out, err), 2);
    EXPECT_THAT(err.str(), HasSubstr(c.message));
    EXPECT_EQ(out.str(), "");
}

// 16385 is one past the 16384 its message must name, and a zero width gets the same message as
// malformed text. With two screenshots and a single --at, the error must name a.png, the one left
// without a time. The index goes into the case name along with the arguments because gtest needs
// every name in a suite to be unique.
INSTANTIATE_TEST_SUITE_P(
    Window, WindowOptionsRejectTest,
    testing::Values(
        BadCase{{"--window", "640"}, "WIDTHxHEIGHT"}, BadCase{{"--window", "0x360"}, "WIDTHxHEIGHT"},
        BadCase{{"--window", "640x"}, "WIDTHxHEIGHT"}, BadCase{{"--window", "16385x10"}, "16384"},
        BadCase{{"--window", "64x48px"}, "WIDTHxHEIGHT"}, BadCase{{"--fullscreen=yes"}, "takes no value"},
        BadCase{{"--at", "1"}, "must follow a --screenshot"},
        BadCase{{"--screenshot", "a.png"}, "needs --at SECONDS"},
        BadCase{{"--screenshot", "a.png", "--screenshot", "b.png", "--at", "1"}, "a.png needs --at"},
        BadCase{{"--screenshot", "a.png", "--at", "1", "--at", "2"}, "must follow a --screenshot"},
        BadCase{{"--screenshot", "a.png", "--at", "2", "--screenshot", "b.png", "--at", "1"},
                "must not go backwards"},
        BadCase{{"--screenshot", "a.png", "--at", "-1"}, "at least 0"},
        BadCase{{"--screenshot", "a.png", "--at", "soon"}, "number of seconds"},
        BadCase{{"--headless", "--screenshot", "a.png", "--at", "1"}, "--screenshot needs the window"},
        BadCase{{"--window", "64x48", "--headless"}, "--window needs the window"},
        BadCase{{"--record", "r.scenario", "--screenshot", "a.png", "--at", "1"}, "--record"},
        BadCase{{"--record", "r.scenario", "--script", "s.scenario"}, "--record"}),
    [](const auto& info) { return support::case_name(info.index, info.param.args); });

using app_test::PngImage;
using app_test::read_png;

// A scene of its own: a camera with a blue clear colour and a red box that a tween slides from far
// off to the left into the middle over the first second.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("window_test_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left its folder behind, and old pictures
        // there would satisfy the file checks.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "assets" / "scenes");
        std::filesystem::copy_file(std::filesystem::path(SPORTS_TEST_DATA) / "app" / "assets" /
                                       "settings.json",
                                   dir_ / "assets" / "settings.json");
        std::ofstream(dir_ / "assets" / "scenes" / "Slide.json") << R"({
  "name": "Slide",
  "materials": {"Red": {"color": [0.9, 0.1, 0.1, 1]}},
  "objects": [
    {"name": "Camera", "transform": {"position": [0, 0, -5]},
     "components": [{"type": "Camera", "main": true, "clear_color": [0.1, 0.2, 0.6, 1]}]},
    {"name": "Box",
     "components": [
       {"type": "MeshRenderer", "mesh": 0, "size": [2, 2, 2], "material": "Red"},
       {"type": "Tween", "kind": 0, "from": [-30, 0, 0, 0], "to": [0, 0, 0, 0], "duration": 1}
     ]}
  ]
})";
        // "print scene" puts a line on standard output, which shows whether the script ran before
        // the first picture.
        std::ofstream(dir_ / "slide.scenario") << "load Slide\nprint scene\n";
        // The variable belongs to the whole process, so its value is copied before it is
        // overwritten and TearDown can put it back.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) saved_driver_ = driver;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override {
        // An empty saved_driver_ stands for a variable that was not set.
        if (saved_driver_.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", saved_driver_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }

    // The extra arguments go after the fixture's own, so a second --window among them overrides
    // 64x48. The streams are not cleared here; a test that reads them after several runs has to do
    // it.
    int run(Args extra) {
        Args args = {"--assets", (dir_ / "assets").string(), "--store", "memory", "--window", "64x48"};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_program(args, out_, err_);
    }
    std::string shot(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
    std::string saved_driver_;
    std::ostringstream out_, err_;
};

// The scene's clear colour in bytes: 0.1, 0.2 and 0.6 times 255 give 25.5, 51 and 153. Each
// channel may be off by 2 to allow for rounding.
bool is_clear_blue(std::array<int, 3> p) {
    const std::array<int, 3> want{26, 51, 153};
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(p[i] - want[i]) > 2) return false;
    return true;
}

// Compares channels with each other rather than with a fixed colour, since lighting changes the
// brightness. The floor of 100 keeps out near-black pixels such as (6, 2, 2), whose ratios alone
// would pass.
bool reddish(std::array<int, 3> p) {
    return p[0] > 100 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
}

TEST_F(WindowTest, ScreenshotsAreTakenAtTheirMomentsAfterTheScript) {
    ASSERT_EQ(run({"--script", (dir_ / "slide.scenario").string(), "--screenshot", shot("start.png"), "--at",
                   "0", "--screenshot", shot("end.png"), "--at", "1.5"}),
              0)
        << err_.str();
    // The whole output is compared, so the order counts: the script's line first, then one line
    // per picture in the order they were asked for.
    EXPECT_EQ(out_.str(),
              "scene = Slide\nscreenshot " + shot("start.png") + "\nscreenshot " + shot("end.png") + "\n");

    const PngImage start = read_png(shot("start.png"));
    ASSERT_EQ(start.width, 64);
    ASSERT_EQ(start.height, 48);
    // Just after the script the box is still far off to the left; the sky fills the middle.
    EXPECT_FALSE(reddish(start.at(32, 24)));
    EXPECT_FALSE(is_clear_blue(start.at(32, 24))) << "a scene with meshes stands under a sky";

    // At 1.5 s the one-second tween has been over for half a second, so the box rests in the
    // middle.
    const PngImage end = read_png(shot("end.png"));
    ASSERT_EQ(end.width, 64);
    EXPECT_TRUE(reddish(end.at(32, 24)));
    // The corner lies outside the box in both pictures and must not change with time.
    EXPECT_EQ(end.at(0, 0), start.at(0, 0));
}

// A script runs its frames before the window draws its first; what it sets up must already see the
// window's shape: a badge held at the screen's right edge stands nearer the middle of the view in a
// tall window than in a wide one.
TEST_F(WindowTest, TheScriptRunsInTheWindowsShape) {
    std::ofstream(dir_ / "assets" / "scenes" / "Anchored.json") << R"({
  "name": "Anchored",
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera", "main": true}],
     "children": [{"name": "Badge", "components": [{"type": "ScreenAnchor", "Anchor": [1, 0.5], "Depth": 5}]}]}
  ]
})";
    std::ofstream(dir_ / "anchored.scenario") << "load Anchored\nadvance 0.1\nprint position /Camera/Badge\n";
    // Runs the same script in a window of the given shape and returns the badge's x. The text
    // after "= " starts with x, and stof stops at the first character that is not part of a
    // number.
    const auto badge_x = [&](const char* window) {
        out_.str("");
        EXPECT_EQ(run({"--window", window, "--script", (dir_ / "anchored.scenario").string(), "--screenshot",
                       shot("anchored.png"), "--at", "0"}),
                  0)
            << err_.str();
        const std::string printed = out_.str();
        const std::size_t at = printed.find("= ");
        EXPECT_NE(at, std::string::npos) << printed;
        return at == std::string::npos ? 0.0f : std::stof(printed.substr(at + 2));
    };
    const float wide = badge_x("64x36");
    const float tall = badge_x("36x64");
    // The aspect falls from 64/36, about 1.78, to 36/64, about 0.56. If the view keeps its height,
    // its half-width shrinks to about 0.32 of the wide one, well under the half allowed below. The
    // first check makes sure the wide value is large enough for that comparison to mean something.
    EXPECT_GT(std::abs(wide), 0.5f);
    EXPECT_LT(std::abs(tall), 0.5f * std::abs(wide)) << "wide " << wide << ", tall " << tall;
}

TEST_F(WindowTest, WithoutAScriptTheWindowStartsAtBoot) {
    // The fixture has no Boot scene, which is how the start shows.
    EXPECT_EQ(run({"--screenshot", shot("boot.png"), "--at", "0"}), 1);
    EXPECT_THAT(err_.str(), HasSubstr("cannot load scene \"Boot\""));
    EXPECT_FALSE(std::filesystem::exists(shot("boot.png")));
}

TEST_F(WindowTest, AFailingScriptTakesNoPicture) {
    std::ofstream(dir_ / "bad.scenario") << "load Nowhere\n";
    EXPECT_EQ(run({"--script", (dir_ / "bad.scenario").string(), "--screenshot", shot("x.png"), "--at", "0"}),
              1);
    EXPECT_THAT(err_.str(), HasSubstr("error: line 1"));
    EXPECT_FALSE(std::filesystem::exists(shot("x.png")));
}

TEST_F(WindowTest, AnUnwritablePictureFailsTheRun) {
    std::filesystem::create_directories(dir_ / "a_folder");
    const std::pair<std::string, std::string> cases[] = {
        {(dir_ / "no_such_folder" / "x.png").string(), "No such file or directory"},
        // A full disk: every write fails, which a short or unchecked write would pass over.
        {"/dev/full", "No space left on device"},
        {(dir_ / "a_folder").string(), "it is a folder"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        out_.str("");
        err_.str("");
        EXPECT_EQ(run({"--script", (dir_ / "slide.scenario").string(), "--screenshot", file, "--at", "0"}),
                  1);
        EXPECT_THAT(err_.str(), HasSubstr("--screenshot: cannot write " + file + ": " + reason));
        // A picture that failed must not also be announced as taken.
        EXPECT_THAT(out_.str(), Not(HasSubstr("screenshot " + file)));
    }
    // Nothing may be left in the folder, such as a half-written file, and /dev/full must still be
    // a device: renaming a finished file over the target would have replaced it.
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "a_folder"));
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "a_folder"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST_F(WindowTest, NoDisplayAndNoDriverIsAClearErrorForThePlayedWindow) {
    // The played window never falls back to an invisible one: that would run for ever unseen.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // With a display there the window would open, and a run without screenshots has no moment at
    // which to end.
    if ((display && *display) || (wayland && *wayland))
        GTEST_SKIP() << "a display is there to open a window on";
    // Takes away the offscreen driver SetUp chose; TearDown restores the caller's value
    // afterwards.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(run({}), 1);
    EXPECT_THAT(err_.str(), HasSubstr("cannot open a window"));
    EXPECT_THAT(err_.str(), HasSubstr("--headless"));
}

} // namespace
} // namespace app
