/*
 * Feeds small scripts to ScenarioRunner and checks the exit code, the exact output and the error
 * line. The Scenario helper owns a game session on the fixture scenes, and its run method executes
 * one script against that session's world, collecting the result in an Outcome. Tables of cases
 * cover the print forms, the commands that change the game and the errors; single tests cover
 * time, input, ads, determinism and a script stream that breaks. Scripts run on one Scenario share
 * its world, so tests that need a clean start make a new one.
 */
#include "app/automation/ScenarioRunner.h"
#include "app/program/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "tests/app/ScenarioProbe.h"
#include "tests/support/CaseNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

namespace app {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

struct Outcome {
    // Neither 0 nor 1, so an Outcome that no run has filled in passes for neither success nor
    // failure.
    int code = -1;
    std::string out;
    std::string err;
};

// A session on the fixture scenes (tests/data/app/assets) with the probe classes registered.
class Scenario {
public:
    // The fixed default seed keeps random draws the same from run to run. The probe classes are
    // registered once the session has made its world, and before a script can load a scene that
    // names them.
    explicit Scenario(std::uint64_t seed = 1) {
        SessionSettings settings;
        settings.store = "memory";
        settings.seed = seed;
        settings.assets = SPORTS_TEST_DATA "/app/assets";
        session_ = std::make_unique<GameSession>(settings, session_err_);
        app_test::register_scenario_fixture_types(session_->world().registry());
    }
    // Each call builds a new runner on the same world. Scene, clock, store and input carry over
    // from one call to the next, while the collected output and the line numbers start afresh. The
    // default frame time of 0.25 s is exact in binary, so sums of frames print without rounding
    // noise.
    Outcome run(const std::string& script, float dt = 0.25f) {
        std::ostringstream out, err;
        Outcome o;
        o.code = ScenarioRunner(world(), dt, out, err).run(script);
        o.out = out.str();
        o.err = err.str();
        return o;
    }
    engine::World& world() { return session_->world(); }

private:
    // Declared before session_ because the session is given this stream: members are destroyed in
    // reverse order, so the stream outlives the session.
    std::ostringstream session_err_;
    std::unique_ptr<GameSession> session_;
};

struct Case {
    const char* name;
    const char* script;
    // The whole output that the script must give, compared for equality and not as a part.
    const char* expected;
};

// GoogleTest makes this part of the test's name, so names must be unique within a table and hold
// no blanks or punctuation.
std::string case_name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---- every output line form ------------------------------------------------------------------------

class ScenarioOutputTest : public testing::TestWithParam<Case> {};

TEST_P(ScenarioOutputTest, PrintsTheForm) {
    const Case& c = GetParam();
    const Outcome o = Scenario().run(std::string("load Fixture\n") + c.script);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, c.expected);
}

// The forms differ by kind of value: text is quoted, colours are joined by commas, positions by
// blanks, and a reference prints as a path, as "none" when empty, or as the label's text when it
// leads to a Text. "print log" gives only lines not printed before, so the last of the three in
// LogSinceLastPrint adds nothing. "print children" lists direct children with indexes from 0,
// which is why Note, a child of Panel, is missing under /Canvas. A path written through a field is
// echoed as written, not as the object it leads to.
INSTANTIATE_TEST_SUITE_P(
    ScenarioForms, ScenarioOutputTest,
    testing::Values(
        Case{"Scene", "print scene", "scene = Fixture\n"},
        Case{"Timescale", "print timescale", "timescale = 1\n"},
        // The load ran one frame of 0.25 s.
        Case{"Time", "frames 2\nprint time", "time = 0.75\n"},
        Case{"LogSinceLastPrint", "print log\ncall ScenarioProbe.Fail\nprint log\nprint log",
             "log: probe started\nlog: error: /Logic ScenarioProbe.Fail: boom\n"},
        Case{"ActiveSelf", "print active /Canvas/Title", "active /Canvas/Title = true\n"},
        // Note is active itself, but its parent is not.
        Case{"ActiveInScene", "print active /Canvas/Panel/Note", "active /Canvas/Panel/Note = false\n"},
        Case{"Text", "print text /Canvas/Title", "text /Canvas/Title = \"Hello there\"\n"},
        Case{"ColorOfLabel", "print color /Canvas/Title", "color /Canvas/Title = 1,0.5,0.25,1\n"},
        Case{"ColorOfImage", "print color /Canvas/Play", "color /Canvas/Play = 0,0.5,1,0.75\n"},
        Case{"Interactable", "print interactable /Canvas/Locked", "interactable /Canvas/Locked = false\n"},
        Case{"Position", "print position /Logic", "position /Logic = 1.5 -2 0.25\n"},
        Case{"Children", "print children /Canvas",
             "child /Canvas[0] = \"Title\" active=true\nchild /Canvas[1] = \"Play\" active=true\n"
             "child /Canvas[2] = \"Hold\" active=true\nchild /Canvas[3] = \"Locked\" active=true\n"
             "child /Canvas[4] = \"Panel\" active=false\n"},
        Case{"FieldNumbers", "print field ScenarioProbe.count\nprint field ScenarioProbe.speed",
             "field ScenarioProbe.count = 0\nfield ScenarioProbe.speed = 1.5\n"},
        Case{"FieldBoolAndText", "print field ScenarioProbe.armed\nprint field ScenarioProbe.label",
             "field ScenarioProbe.armed = false\nfield ScenarioProbe.label = \"probe\"\n"},
        Case{"FieldObjects", "print field ScenarioProbe.panel\nprint field ScenarioProbe.spare",
             "field ScenarioProbe.panel = /Canvas/Panel\nfield ScenarioProbe.spare = none\n"},
        Case{"FieldLabelShowsItsText", "print field ScenarioProbe.caption",
             "field ScenarioProbe.caption = \"Hello there\"\n"},
        Case{"FieldArray", "print field ScenarioProbe.items",
             "field ScenarioProbe.items = [/Canvas/Play, /Canvas/Hold]\n"},
        Case{"Store", "store set coins 500\nstore print coins", "store coins = 500\n"},
        Case{"ExpectOk",
             "expect text /Canvas/Title == \"Hello there\"\nexpect position /Logic == 1.5 -2 0.25",
             "ok\nok\n"},
        // A PATH may be a reference field of the one active behaviour of a type.
        Case{"PathThroughField", "print active ScenarioProbe.panel\nprint text ScenarioProbe.caption",
             "active ScenarioProbe.panel = false\ntext ScenarioProbe.caption = \"Hello there\"\n"},
        Case{"PathThroughArrayEntry",
             "print children ScenarioProbe.panel\nprint interactable ScenarioProbe.items[1]",
             "child ScenarioProbe.panel[0] = \"Note\" active=false\ninteractable ScenarioProbe.items[1] = "
             "true\n"},
        Case{"CommentsAndBlankLines", "# a comment\n\n   # indented\nprint scene\n", "scene = Fixture\n"}),
    case_name);

// ---- commands that change the game ----------------------------------------------------------------

class ScenarioCommandTest : public testing::TestWithParam<Case> {};

// Printing the log before the case starts uses up the probe's start line, so a "print log" inside
// a case shows only what the case itself caused.
TEST_P(ScenarioCommandTest, ChangesTheGame) {
    const Case& c = GetParam();
    const Outcome o = Scenario().run(std::string("load Fixture\nprint log\n") + c.script);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, std::string("log: probe started\n") + c.expected);
}

// Values here come from several steps. In TapRunsOnClick the path and items[0] lead to the same
// button, and its two taps bring count to 20, so each adds 10. Add 5 and then Add -2 leave 3. Tick
// waits 0.5 s, which two frames of 0.25 s cover, so its second line is out by the last print.
// KeyLastsOneFrame prints false first because no update has run since the key command, then true
// for one frame, then false again. The axis still reads -0.5 after two frames, as it keeps its
// value until it is set again.
INSTANTIATE_TEST_SUITE_P(
    ScenarioCommands, ScenarioCommandTest,
    testing::Values(
        Case{"TapRunsOnClick",
             "tap /Canvas/Play\ntap ScenarioProbe.items[0]\nprint field ScenarioProbe.count",
             "field ScenarioProbe.count = 20\n"},
        Case{"PressAndRelease",
             "press /Canvas/Hold\nprint field ScenarioProbe.label\nrelease /Canvas/Hold\n"
             "print field ScenarioProbe.label",
             "field ScenarioProbe.label = \"held\"\nfield ScenarioProbe.label = \"let go\"\n"},
        Case{"CallWithNumber",
             "call ScenarioProbe.Add 5\ncall ScenarioProbe.Add -2\nprint field ScenarioProbe.count",
             "field ScenarioProbe.count = 3\n"},
        Case{"CallWithText", "call ScenarioProbe.Rename \"two words\"\nprint field ScenarioProbe.label",
             "field ScenarioProbe.label = \"two words\"\n"},
        Case{"CallWithComponentFromPath", "call ScenarioProbe.Show /Canvas/Title\nprint text /Canvas/Title",
             "text /Canvas/Title = \"shown\"\n"},
        // A routine starts at once, in the caller's frame, and waits in scaled time.
        Case{"CallStartsRoutine",
             "call ScenarioProbe.Tick\nprint log\nframes 1\nprint log\nframes 1\nprint log",
             "log: tick 0\nlog: tick 1\n"},
        Case{"ThrowingCallIsLoggedNotFatal", "call ScenarioProbe.Fail\nprint scene\nprint log",
             "scene = Fixture\nlog: error: /Logic ScenarioProbe.Fail: boom\n"},
        Case{"SetFields",
             "set ScenarioProbe.count 7\nset ScenarioProbe.speed 2.25\nset ScenarioProbe.armed true\n"
             "set ScenarioProbe.label \"a b\"\nexpect field ScenarioProbe.count == 7\n"
             "expect field ScenarioProbe.speed == 2.25\nexpect field ScenarioProbe.armed == true\n"
             "expect field ScenarioProbe.label == \"a b\"",
             "ok\nok\nok\nok\n"},
        Case{"IntSetsFloatField", "set ScenarioProbe.speed 3\nprint field ScenarioProbe.speed",
             "field ScenarioProbe.speed = 3\n"},
        // A key is down for exactly the next frame.
        Case{"KeyLastsOneFrame",
             "key Left\nprint field ScenarioProbe.left_down\nframes 1\nprint field ScenarioProbe.left_down\n"
             "frames 1\nprint field ScenarioProbe.left_down",
             "field ScenarioProbe.left_down = false\nfield ScenarioProbe.left_down = true\n"
             "field ScenarioProbe.left_down = false\n"},
        Case{"AxisHoldsUntilSetAgain",
             "axis Horizontal -0.5\nframes 2\nprint field ScenarioProbe.horizontal\naxis Horizontal "
             "0\nframes 1\n"
             "print field ScenarioProbe.horizontal",
             "field ScenarioProbe.horizontal = -0.5\nfield ScenarioProbe.horizontal = 0\n"},
        Case{"PointerHeld",
             "pointer down\nframes 1\nprint field ScenarioProbe.pointer\npointer up\nframes 1\n"
             "print field ScenarioProbe.pointer",
             "field ScenarioProbe.pointer = true\nfield ScenarioProbe.pointer = false\n"},
        Case{"StoreClear",
             "store set coins 5\nstore set stars 2\nstore clear\nstore print coins\nexpect store stars == 0",
             "store coins = 0\nok\n"},
        Case{"LoadAnotherScene", "load Other\nprint scene\nprint text /Only",
             "scene = Other\ntext /Only = \"other scene\"\n"}),
    case_name);

// ---- errors ---------------------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    const char* script;
    // Counted from 1 over every line of the script, blank lines and comments included.
    int line;
    // A part of the message that must occur in it; the prefix with the line number is checked
    // apart from it.
    const char* what;
};

class ScenarioErrorTest : public testing::TestWithParam<ErrorCase> {};

// The "print scene" added at the end would leave "scene =" in the output if the run went on after
// the error. Exactly one newline in the error text means that one message was written and that it
// ended its line.
TEST_P(ScenarioErrorTest, FailsNamingTheLine) {
    const ErrorCase& c = GetParam();
    // Whatever follows the failing line must not run.
    const Outcome o = Scenario().run(std::string(c.script) + "\nprint scene");
    EXPECT_EQ(o.code, 1);
    EXPECT_THAT(o.err, StartsWith("error: line " + std::to_string(c.line) + ": "));
    EXPECT_THAT(o.err, HasSubstr(c.what));
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_THAT(o.out, testing::Not(HasSubstr("scene =")));
}

INSTANTIATE_TEST_SUITE_P(
    ScenarioErrors, ScenarioErrorTest,
    testing::Values(
        ErrorCase{"UnknownCommand", "jump 3", 1, "unknown command \"jump\""},
        ErrorCase{"MissingPath", "load Fixture\nprint text /Canvas/Nope", 2, "no object at /Canvas/Nope"},
        ErrorCase{"AmbiguousType", "load Fixture\ncall ScenarioTwin.Poke", 2,
                  "ScenarioTwin is ambiguous: 2 are active (/TwinA, /TwinB)"},
        ErrorCase{"NoActiveBehaviour", "call ScenarioProbe.Add 1", 1,
                  "no ScenarioProbe is active in the scene"},
        ErrorCase{"UnregisteredType", "load Fixture\nprint field Nobody.x", 2,
                  "Nobody is not a registered class"},
        ErrorCase{"MissingField", "load Fixture\nprint field ScenarioProbe.nope", 2,
                  "ScenarioProbe has no field \"nope\""},
        ErrorCase{"MissingOperation", "load Fixture\ncall ScenarioProbe.Jump", 2,
                  "ScenarioProbe has no operation or routine \"Jump\""},
        ErrorCase{"BadFrameCount", "frames x", 1, "frames takes a whole number of at least 0, not x"},
        ErrorCase{"NegativeFrames", "frames -1", 1, "frames takes a whole number"},
        ErrorCase{"BadSeconds", "advance soon", 1, "advance takes a number of seconds"},
        // Counts that would keep the run going for days are refused before a frame runs.
        ErrorCase{"FramesBeyondTheBound", "frames 2147483647", 1,
                  "frames 2147483647 would run 2147483647 frames; one command runs at most 1000000"},
        ErrorCase{"AdvanceBeyondTheBound", "advance 1e30", 1, "advance 1e30 would run 2000000000 frames"},
        ErrorCase{"BadStoreValue", "store set coins 1.5", 1,
                  "store set takes a 32-bit whole number, not 1.5"},
        ErrorCase{"StoreValueOutOfRange", "store set coins 3000000000", 1, "32-bit whole number"},
        ErrorCase{"BadArgumentKind", "load Fixture\ncall ScenarioProbe.Add 2.5", 2,
                  "ScenarioProbe.Add takes an integer, not 2.5"},
        ErrorCase{"MissingArgument", "load Fixture\ncall ScenarioProbe.Add", 2,
                  "takes an integer, not nothing"},
        ErrorCase{"ArgumentLacksComponent", "load Fixture\ncall ScenarioProbe.Show /Canvas/Play", 2,
                  "ScenarioProbe.Show takes a component, not /Canvas/Play"},
        ErrorCase{"BadValue", "load Fixture\ncall ScenarioProbe.Rename soon", 2,
                  "expected a number, true/false, a \"text\" or a PATH, got soon"},
        ErrorCase{"WrongFieldType", "load Fixture\nset ScenarioProbe.count \"ten\"", 2,
                  "takes a int, not \"ten\""},
        ErrorCase{"UnsettableField", "load Fixture\nset ScenarioProbe.panel /Canvas", 2,
                  "ScenarioProbe.panel (object) cannot be set from a script"},
        ErrorCase{"TapInactive", "load Fixture\ntap /Canvas/Panel", 2,
                  "/Canvas/Panel is not active in the scene"},
        ErrorCase{"TapNotInteractable", "load Fixture\ntap /Canvas/Locked", 2,
                  "/Canvas/Locked is not interactable"},
        ErrorCase{"TapNoButton", "load Fixture\ntap /Canvas/Title", 2, "/Canvas/Title has no Button"},
        ErrorCase{"PressNotHeldButton", "load Fixture\npress /Canvas/Play", 2, "does not report being held"},
        ErrorCase{"ReleaseUnheld", "load Fixture\nrelease /Canvas/Hold", 2, "/Canvas/Hold is not held"},
        ErrorCase{"PressTwice", "load Fixture\npress /Canvas/Hold\npress /Canvas/Hold", 3, "is already held"},
        ErrorCase{"EmptyReference", "load Fixture\nprint text ScenarioProbe.spare", 2,
                  "ScenarioProbe.spare refers to no object"},
        ErrorCase{"IndexOutOfRange", "load Fixture\ntap ScenarioProbe.items[2]", 2,
                  "index 2 is out of range"},
        ErrorCase{"NotAReference", "load Fixture\nprint active ScenarioProbe.count", 2,
                  "ScenarioProbe.count (int) does not refer to an object"},
        ErrorCase{"UnknownAxis", "axis Sideways 1", 1, "input axis \"Sideways\" is not set up"},
        ErrorCase{"UnknownKey", "key Space", 1, "key takes Left, Right, Up, Down or O, not Space"},
        ErrorCase{"UnknownScene", "load Missing", 1, "cannot load scene \"Missing\""},
        ErrorCase{"ExpectMultiLine", "load Fixture\nexpect children /Canvas == x", 2,
                  "it prints several lines"},
        ErrorCase{"ExpectWithoutValue", "load Fixture\nexpect scene ==", 2, "needs a value after =="},
        ErrorCase{"UnclosedQuote", "load Fixture\ncall ScenarioProbe.Rename \"open", 2,
                  "quoted text is not closed"},
        ErrorCase{"ExtraArgument", "load Fixture\n\n# counted too\nprint scene now", 4, "expected: scene"},
        ErrorCase{"StepWithoutTimes", "step", 1, "expected: step SECONDS [SECONDS ...]"},
        ErrorCase{"StepNotATime", "step 0.1 soon", 1,
                  "step takes a frame time from 0 to 1 seconds, not soon"},
        ErrorCase{"StepTooLong", "step 1.5", 1, "step takes a frame time from 0 to 1 seconds, not 1.5"},
        ErrorCase{"StepNegative", "step -0.01", 1, "not -0.01"},
        ErrorCase{"LoadFrameNotATime", "load Fixture soon", 1, "load takes a frame time from 0 to 1 seconds"},
        ErrorCase{"LoadTooManyWords", "load Fixture 0.1 0.1", 1, "expected: load SCENE [SECONDS]"},
        ErrorCase{"AdsNeitherWay", "ads maybe", 1, "ads takes shown or hidden, not maybe"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(ScenarioButtonTest, DisabledButtonCannotBeTapped) {
    Scenario s;
    ASSERT_EQ(s.run("load Fixture").code, 0);
    s.world().find_path("/Canvas/Play")->get_component<engine::Button>()->set_enabled(false);
    const Outcome o = s.run("tap /Canvas/Play");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "error: line 1: the Button of /Canvas/Play is disabled\n");
}

// The "ok" of the line that passed stays in the output, and the print after the failing line never
// runs. The message gives both the expected and the actual value, in the form that print uses.
TEST(ScenarioExpectTest, FailingExpectEndsTheRunNamingTheLine) {
    const Outcome o = Scenario().run("load Fixture\nexpect scene == Fixture\n"
                                     "expect text /Canvas/Title == \"Goodbye\"\nprint scene\n");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "ok\n");
    EXPECT_EQ(o.err,
              "error: line 3: expected text /Canvas/Title == \"Goodbye\", but it is \"Hello there\"\n");
}

TEST(ScenarioExpectTest, ComparesTheTextAsPrinted) {
    // 1.0 reads as the same number, but expect compares what "print" would show.
    const Outcome o = Scenario().run("load Fixture\nexpect timescale == 1.0");
    EXPECT_EQ(o.code, 1);
    EXPECT_THAT(o.err, HasSubstr("but it is 1"));
}

// ---- time -----------------------------------------------------------------------------------------

struct AdvanceCase {
    float dt;
    // Kept as text because it goes into the script exactly as written.
    const char* seconds;
    int frames;
};

class ScenarioAdvanceTest : public testing::TestWithParam<AdvanceCase> {};

// Frames are counted as a difference, so the test does not depend on where the session's counter
// stands at the start. No scene is loaded: advance runs frames without one.
TEST_P(ScenarioAdvanceTest, RunsFramesUntilTheTimeHasPassed) {
    const AdvanceCase& c = GetParam();
    Scenario s;
    const auto before = s.world().time().frame();
    const Outcome o = s.run(std::string("advance ") + c.seconds, c.dt);
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(s.world().time().frame() - before, static_cast<std::uint64_t>(c.frames));
}

// The count is the time divided by the frame time, rounded up: 0.01 s at 1/60 s still takes one
// frame, and 1 s at 0.3 s is 3.33 and so takes 4. The pair 0.1 and 0.3 guards the rounding, since
// neither has an exact binary form and the result must still be 3, not 4.
INSTANTIATE_TEST_SUITE_P(
    ScenarioAdvance, ScenarioAdvanceTest,
    testing::Values(AdvanceCase{1.0f / 60.0f, "1", 60}, AdvanceCase{1.0f / 60.0f, "0.5", 30},
                    AdvanceCase{1.0f / 60.0f, "0.01", 1}, AdvanceCase{1.0f / 60.0f, "0", 0},
                    AdvanceCase{0.1f, "0.3", 3}, AdvanceCase{0.3f, "1", 4}),
    [](const auto& info) {
        // Case names are built from the index and a readable text, as the cases have no name of
        // their own.
        return support::case_name(info.index, std::string(info.param.seconds) + " s in " +
                                                  std::to_string(info.param.frames) + " frames");
    });

TEST(ScenarioTimeTest, AdvanceCountsUnscaledTimeAndTimePrintsScaledTime) {
    Scenario s;
    // Half speed: a second of frames moves the game's clock by half a second.
    s.world().time().set_scale(0.5f);
    // The first advance runs 60 frames and moves the scaled clock by 0.5 s. The second covers 12 s
    // of frames, adds 6 s, and brings it to 6.5. Had advance counted scaled time, the first print
    // would show 1.
    const Outcome o = s.run("advance 1\nprint timescale\nprint time\nadvance 12\nprint time", 1.0f / 60.0f);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "timescale = 0.5\ntime = 0.5\ntime = 6.5\n");
}

// A recorded window session steps each frame's own time, the first one with the load.
TEST(ScenarioTimeTest, StepAndLoadRunTheFrameTimesGiven) {
    Scenario s;
    const auto before = s.world().time().frame();
    // The load runs one frame of 0.125 s instead of the fixed time. The three steps add 0.5,
    // 0.0625 and 0, which makes 0.6875, and the plain frame adds 0.25 for 0.9375. A step of 0
    // moves no time but still counts as a frame, hence five frames: one for the load, three steps
    // and one more. All of these are exact binary fractions, so the printed text is exact too.
    const Outcome o = s.run("load Fixture 0.125\nprint time\nstep 0.5 0.0625 0\nprint time\n"
                            "frames 1\nprint time",
                            0.25f);
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "time = 0.125\ntime = 0.6875\ntime = 0.9375\n");
    EXPECT_EQ(s.world().time().frame() - before, 5u);
    EXPECT_EQ(s.world().time().unscaled_delta(), 0.25f); // the fixed time again after the steps

    // A bad time anywhere on the line runs none of it.
    const auto at = s.world().time().frame();
    // Two valid times stand before the x. If they ran as they were read, the counter would have
    // moved by two before the error, so the whole line has to be checked first.
    EXPECT_EQ(s.run("step 0.5 0.5 x").code, 1);
    EXPECT_EQ(s.world().time().frame(), at);
}

// The quotes make the two words one argument; without them the name would end at the blank. The
// axis is read straight after the command, with no frame in between. The comparison allows for
// float rounding because 0.3 has no exact binary form.
TEST(ScenarioInputTest, AQuotedAxisNameMayHoldABlank) {
    Scenario s;
    const Outcome o = s.run("load Fixture\naxis \"Mouse ScrollWheel\" 0.3");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_FLOAT_EQ(s.world().input().axis_raw("Mouse ScrollWheel"), 0.3f);
}

TEST(ScenarioAdsTest, ShowsAndHidesThePlaceholdersAsTheWindowDoes) {
    Scenario s;
    // The check reads a property of the offline service that the general ad interface is not asked
    // for here, hence the cast. The assertion after it stops the test if the session uses another
    // service, before the pointer is followed.
    auto* offline = dynamic_cast<engine::OfflineAdService*>(&s.world().services().ads());
    ASSERT_NE(offline, nullptr);
    EXPECT_FALSE(offline->placeholders_shown());
    ASSERT_EQ(s.run("ads shown").code, 0);
    EXPECT_TRUE(offline->placeholders_shown());
    ASSERT_EQ(s.run("ads hidden").code, 0);
    EXPECT_FALSE(offline->placeholders_shown());
}

// ---- determinism ----------------------------------------------------------------------------------

TEST(ScenarioDeterminismTest, SameScriptAndSeedGiveTheSameOutput) {
    // Draws a random number on both sides of a running routine and a second of frames, so the
    // compared output depends on the random sequence, the clock and the order of the log lines
    // together.
    const std::string script = "load Fixture\ncall ScenarioProbe.Roll\ncall ScenarioProbe.Tick\nadvance 1\n"
                               "call ScenarioProbe.Roll\nprint time\nprint log\n";
    // Each run gets a session of its own, so no clock, scene or random state passes from one to
    // the next and the seed is the only difference.
    const Outcome first = Scenario(7).run(script, 1.0f / 60.0f);
    const Outcome second = Scenario(7).run(script, 1.0f / 60.0f);
    const Outcome other_seed = Scenario(8).run(script, 1.0f / 60.0f);
    ASSERT_EQ(first.code, 0) << first.err;
    // Without this check, equal outputs would prove little: they would also match if no roll had
    // been logged at all.
    EXPECT_THAT(first.out, HasSubstr("log: roll "));
    EXPECT_EQ(first.out, second.out);
    // The seed reaches the game's random numbers.
    EXPECT_NE(first.out, other_seed.out);
}

// ---- a stream that breaks ------------------------------------------------------------------------

// Gives its text, then fails the next read as a disk error would (the file stream throws from there).
class BreakingBuffer : public std::streambuf {
public:
    // The read pointers lead into text_, so they are set only after the text has been moved into
    // the member, and text_ must not change afterwards.
    explicit BreakingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    // Called once the given text is used up. The istream catches the exception and sets its bad
    // bit instead of reporting the end of the input, so a reading loop that only asks whether a
    // line was read would take the failure for a normal end.
    int_type underflow() override { throw std::ios_base::failure("read failed"); }

private:
    std::string text_;
};

TEST(ScenarioStreamTest, AReadThatFailsPartWayIsAnErrorNotTheEnd) {
    Scenario scenario;
    // The break falls after a whole line, and after a line that may be cut short: the second never runs.
    for (const std::string& text :
         {std::string("store set coins 5\n"), std::string("store set coins 5\nstore set coins 7")}) {
        SCOPED_TRACE(text);
        BreakingBuffer buffer(text);
        std::istream script(&buffer);
        std::ostringstream out, err;
        // The runner is given the stream here, not a string, so that a failure can happen while
        // the script is being read.
        EXPECT_EQ(ScenarioRunner(scenario.world(), 0.25f, out, err).run(script), 1);
        EXPECT_EQ(err.str(), "error: line 2: the script could not be read any further\n");
        EXPECT_EQ(scenario.world().store().get_int("coins"), 5);
    }
}

} // namespace
} // namespace app
