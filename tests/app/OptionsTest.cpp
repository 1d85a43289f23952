/*
 * Checks the command line at two levels: parse_options for the values it returns or the
 * OptionError it throws, and run_program for the exit code and which stream gets the text. Bad
 * input ends with code 2 and a message on the error stream, while help ends with 0 and prints to
 * the output stream. A table of bad argument lists goes through both levels, so the thrown message
 * and the printed one are held to the same words.
 */
#include "app/program/Options.h"
#include "app/Program.h"
#include "tests/support/CaseNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

using Args = std::vector<std::string>;
using testing::HasSubstr;

TEST(OptionsTest, DefaultsRunTheHeadlessGameAtSixtyFrames) {
    const Options o = parse_options({});
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.check_scenes);
    EXPECT_TRUE(o.script.empty());
    EXPECT_TRUE(o.store.empty());
    EXPECT_FLOAT_EQ(o.dt, 1.0f / 60.0f);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_TRUE(o.assets.empty());
    EXPECT_FLOAT_EQ(o.seconds, 10.0f);
}

TEST(OptionsTest, ReadsEveryOptionInBothSpellings) {
    // Mixes the two spellings, a value as the next argument and a value after an equals sign. The
    // seed is 2^64 - 1, the largest 64-bit unsigned value, which a signed parse could not hold.
    const Options o = parse_options({"--headless", "--script", "a.scenario", "--store=memory", "--dt", "0.5",
                                     "--seed=18446744073709551615", "--assets", "/tmp/assets", "--seconds",
                                     "0", "--check-scenes", "--help"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.scenario");
    EXPECT_EQ(o.store, "memory");
    EXPECT_FLOAT_EQ(o.dt, 0.5f);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.assets, "/tmp/assets");
    EXPECT_FLOAT_EQ(o.seconds, 0.0f);
    EXPECT_TRUE(o.check_scenes);
    EXPECT_TRUE(o.help);
    // Both bounds of the frame time are allowed.
    EXPECT_FLOAT_EQ(parse_options({"--dt", "1"}).dt, 1.0f);
    // The float nearest 0.0001 lies slightly below it, so a float checked against a double bound
    // would be refused here.
    EXPECT_FLOAT_EQ(parse_options({"--dt", "0.0001"}).dt, 1e-4f);
}

// The message is only a part of the expected text, so a case can leave out wording it does not
// care about.
struct BadCase {
    Args args;
    const char* message;
};

class OptionsRejectTest : public testing::TestWithParam<BadCase> {};

TEST_P(OptionsRejectTest, NamesTheProblemAndExitsWithTwo) {
    const BadCase& c = GetParam();
    // The matcher has to make the call itself to catch the exception, hence the lambda. An
    // exception of another type fails the test even with the right words.
    EXPECT_THAT([&] { parse_options(c.args); }, testing::ThrowsMessage<OptionError>(HasSubstr(c.message)));
    std::ostringstream out, err;
    EXPECT_EQ(run_program(c.args, out, err), 2);
    EXPECT_THAT(err.str(), HasSubstr(c.message));
    EXPECT_EQ(out.str(), "");
}

// Several rows guard against lenient number parsing: "-1" would wrap to a huge unsigned seed,
// "12x" would pass as 12 if the tail were ignored, and "nan" compares false with both bounds, so a
// plain range check can miss it. The index in the generated name tells the many --dt rows apart.
INSTANTIATE_TEST_SUITE_P(
    OptionsBad, OptionsRejectTest,
    testing::Values(BadCase{{"--fast"}, "unknown option \"--fast\""},
                    BadCase{{"headless"}, "unknown option \"headless\""},
                    BadCase{{"--dt", "0"}, "--dt must be from 0.0001 to 1 second, not 0"},
                    BadCase{{"--dt", "-0.1"}, "--dt must be from 0.0001 to 1 second, not -0.1"},
                    BadCase{{"--dt", "1.5"}, "--dt must be from 0.0001 to 1 second, not 1.5"},
                    // So short a frame that a second of play would take for ever.
                    BadCase{{"--dt", "1e-30"}, "--dt must be from 0.0001 to 1 second, not 1e-30"},
                    BadCase{{"--dt", "0.00009"}, "--dt must be from 0.0001 to 1 second, not 0.00009"},
                    BadCase{{"--dt", "quick"}, "--dt takes a number of seconds, not \"quick\""},
                    BadCase{{"--dt", "nan"}, "--dt takes a number of seconds"},
                    BadCase{{"--dt"}, "--dt needs a value"},
                    BadCase{{"--seed", "-1"}, "--seed takes a whole number"},
                    BadCase{{"--seed", "12x"}, "--seed takes a whole number"},
                    BadCase{{"--seconds", "-2"}, "--seconds must be at least 0"},
                    BadCase{{"--store", ""}, "--store needs a file name"},
                    BadCase{{"--headless=yes"}, "--headless takes no value"},
                    BadCase{{"--author", "LookAtRotation"}, "give the scene too"},
                    BadCase{{"--arrange", "X", "--autoplay"}, "--autoplay does not go with --arrange"}),
    [](const auto& info) { return support::case_name(info.index, info.param.args); });

// The arranger names its operations; the program refuses any other before the arranger opens a scene.
TEST(OptionsProgramTest, AnUnknownAuthoringOperationIsRefusedBeforeTheArrangerRuns) {
    // The second case puts a valid operation first, so checking only the first --author would miss
    // the bad one. Its vector has two numbers, where the accepted form used below has three.
    const BadCase cases[] = {
        {{"--arrange", "X", "--author", "Spin"}, "--author takes ResetItemRotation"},
        {{"--arrange", "X", "--author", "LookAtRotation", "--author", "UpdateLinearVector=1,0"},
         "not \"UpdateLinearVector=1,0\""},
    };
    for (const BadCase& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(run_program(c.args, out, err), 2) << c.message;
        EXPECT_THAT(err.str(), HasSubstr(c.message));
        EXPECT_EQ(out.str(), "");
    }
}

TEST(OptionsTest, ArrangeTakesItsSceneAndAuthoringOperationsInOrder) {
    const Options o = parse_options({"--arrange", "Character_Selection", "--author", "LookAtRotation",
                                     "--author", "UpdateLinearVector=0,0,1"});
    EXPECT_EQ(o.arrange, "Character_Selection");
    // Comparing whole vectors checks the order too: a repeated --author adds to the list instead
    // of replacing it. The equals sign inside an operation stays part of its value.
    EXPECT_EQ(o.author_operations, (std::vector<std::string>{"LookAtRotation", "UpdateLinearVector=0,0,1"}));
}

TEST(OptionsProgramTest, HelpListsTheOptions) {
    std::ostringstream out, err;
    EXPECT_EQ(run_program({"--help"}, out, err), 0);
    for (const char* option :
         {"--headless", "--script", "--store", "--dt", "--seed", "--assets", "--check-scenes", "--seconds"})
        EXPECT_THAT(out.str(), HasSubstr(option));
}

// Both runs write to the same err, so the second check looks for its own message after the first
// one's text.
TEST(OptionsProgramTest, MissingScriptOrAssetsFolderExitsWithTwo) {
    std::ostringstream out, err;
    EXPECT_EQ(
        run_program({"--headless", "--store", "memory", "--script", "/nonexistent/x.scenario"}, out, err), 2);
    EXPECT_THAT(err.str(), HasSubstr("cannot read /nonexistent/x.scenario"));
    EXPECT_EQ(run_program({"--check-scenes", "--assets", "/nonexistent/assets"}, out, err), 2);
    EXPECT_THAT(err.str(), HasSubstr("no folder /nonexistent/assets"));
}

} // namespace
} // namespace app
