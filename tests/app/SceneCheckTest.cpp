/*
 * Runs the scene checker over good and faulty asset folders and compares the counts and the exact
 * fault lines it reports. A component class has to be in the registry before the check, so what a
 * test registers decides which faults appear. check returns the report, run prints it with a
 * summary and gives the exit code, and run_program takes the same route from the command line.
 */
#include "app/Program.h"
#include "app/SceneChecker.h"
#include "engine/core/World.h"
#include "engine/io/TemplateAsset.h"
#include "tests/app/ScenarioProbe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Fault lines begin with the folder as it was passed in, so the expected texts are built from this
// same string.
const std::string kBroken = SPORTS_TEST_DATA "/app/broken_assets";

// Gives the fixture scenes a field that names a template.
class CheckSpawner : public engine::Behaviour {
public:
    engine::Template prefab;
    // The name given here is both the key in the scene file and the part after the dot in a fault
    // such as CheckSpawner.prefab.
    static void describe(engine::ClassBuilder<CheckSpawner>& c) { c.field("prefab", &CheckSpawner::prefab); }
};

// Gives the fixture templates a reference to follow.
class CheckPointer : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    static void describe(engine::ClassBuilder<CheckPointer>& c) { c.field("target", &CheckPointer::target); }
};

// Range is sound alone, since its reference to /HUD/Score can only be settled inside a scene. Full
// has that object and passes. Bare has not, so the fault is listed against the template, under the
// instance's own name /Range_2, with the scene that placed it. The settings file gives the second
// fault.
TEST(SceneCheckTest, TemplatesAreCheckedByThemselvesAndAsInstancedAndSettingsToo) {
    const fs::path dir = fs::path(testing::TempDir()) / ("check_instances_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates" / "levels");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // check reads it. It creates no folders, which is why they are made above.
    auto write = [&dir](const std::string& file, const std::string& text) {
        std::ofstream(dir / file) << text;
    };
    // Good by itself: it names the scene's HUD, which only a scene can give it.
    write("templates/levels/Range.json",
          R"({"name": "Range", "components": [{"type": "CheckPointer", "target": "/HUD/Score"}],
        "children": [{"name": "Mark", "components": [{"type": "CheckPointer", "target": "."}]}]})");
    write("scenes/Full.json",
          R"({"name": "Full", "objects": [{"name": "HUD", "children": [{"name": "Score"}]},
        {"template": "levels/Range"}]})");
    write("scenes/Bare.json",
          R"({"name": "Bare", "objects": [{"template": "levels/Range", "name": "Range_2"}]})");
    // Well-formed as text, but 1e400 is beyond the largest double, about 1.8e308, so the number
    // cannot be read.
    write("settings.json", R"({"volume": 1e400})");
    engine::World world;
    world.registry().add<CheckPointer>("CheckPointer");
    const SceneCheckReport report = SceneChecker(world.registry()).check(dir);
    EXPECT_EQ(report.templates, 1);
    EXPECT_EQ(report.scenes, 2);
    // Must be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(report.faults.size(), 2u);
    EXPECT_EQ(report.faults[0],
              (dir / "templates/levels/Range.json").string() +
                  ": /Range_2: CheckPointer.target: no object at \"/HUD/Score\" (instanced at "
                  "/Range_2 in " +
                  (dir / "scenes/Bare.json").string() + ")");
    // Only the file and the place are compared; the parser's own wording after them is left open.
    EXPECT_THAT(report.faults[1],
                HasSubstr((dir / "settings.json").string() + ": not valid JSON at /volume: "));
    fs::remove_all(dir);
}

// Compares the whole list, so a missing, extra, repeated or reordered fault fails the test.
TEST(SceneCheckTest, ReportsEveryFaultWithFileAndObjectPath) {
    engine::World world;
    world.registry().add<CheckSpawner>("CheckSpawner");
    const SceneCheckReport report = SceneChecker(world.registry()).check(kBroken);
    EXPECT_EQ(report.scenes, 3);
    EXPECT_EQ(report.templates, 2);
    // Templates first, then scenes, each in name order; a template's own faults are told once, and a
    // scene using it is told it cannot.
    EXPECT_EQ(
        report.faults,
        (std::vector<std::string>{
            kBroken + "/templates/Cracked.json: /Cracked/Shell: Button.interactable: expected true or false, "
                      "got a text",
            kBroken + "/scenes/Broken.json: /Root/Child: unknown component type \"NoSuchComponent\"",
            kBroken + "/scenes/Broken.json: /Root/Label: Text.text: expected a text, got an integer",
            kBroken + "/scenes/Launcher.json: /Launcher: CheckSpawner.prefab: template \"Cracked\": the "
                      "template has faults of its own",
            kBroken +
                "/scenes/Launcher.json: /Lost: CheckSpawner.prefab: template \"Nope\": no template named "
                "\"Nope\""}));
}

// Comparing all of the output shows that a folder without faults gets the summary line and nothing
// before it.
TEST(SceneCheckTest, CleanAssetsPrintOnlyTheSummary) {
    engine::World world;
    app_test::register_scenario_fixture_types(world.registry());
    std::ostringstream out;
    EXPECT_EQ(SceneChecker(world.registry()).run(SPORTS_TEST_DATA "/app/assets", out), 0);
    EXPECT_EQ(out.str(), "check-scenes: 2 scenes, 0 templates, 0 faults\n");
}

// Goes through the command line, where CheckSpawner cannot be registered. That is why the same
// folder gives 7 faults here and 5 in the test above.
TEST(SceneCheckTest, ExecutableExitsWithOneOnAFault) {
    std::ostringstream out, err;
    EXPECT_EQ(run_program({"--check-scenes", "--assets", kBroken}, out, err), 1);
    EXPECT_THAT(out.str(), HasSubstr(kBroken + "/scenes/Broken.json: /Root/Child: unknown component type"));
    // The executable knows no test class, so the spawner scenes fault too.
    EXPECT_THAT(out.str(), HasSubstr("check-scenes: 3 scenes, 2 templates, 7 faults\n"));
}

// The folder passed in exists but has no scenes folder inside, and the one fault names the path
// that was looked for.
TEST(SceneCheckTest, MissingScenesFolderIsAFault) {
    engine::World world;
    const SceneCheckReport report = SceneChecker(world.registry()).check(kBroken + "/templates");
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_THAT(report.faults[0], HasSubstr("/templates/scenes: no such folder"));
}

} // namespace
} // namespace app
