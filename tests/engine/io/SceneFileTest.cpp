/*
 * Loads scene and template files from a scratch folder into a World and checks what gets built or
 * how the load is refused. The fixture first loads a scene called Good, so a refused load can be
 * shown to leave it in place. Tests then write Bad.json or Yard.json, with templates where needed,
 * and go through the world's SceneManager; two tests drive SceneBuilder directly on documents held
 * in memory. Failures are judged by the EngineError text, which must name the file and the object
 * path, and successes by looking objects up by path and reading their components.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/io/TemplateAsset.h"
#include "engine/media/MeshRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::AllOf;
using testing::HasSubstr;

// A field of every kind a fault can hide in; any callback at all is logged, so a half-run file shows.
class Probe : public Behaviour {
public:
    std::string label;
    int count = 0;
    Vec3 offset{0.0f};
    // Written in JSON as a path: "/Root" runs from the scene's root, while "./Lid" in a template
    // runs from the root of that instance.
    Ref<GameObject> buddy;
    Template prefab;
    // Written as a list of bindings such as {"target": "/Stage", "op": "Ping"}, with an optional
    // "arg"; the target needs a component that offers the operation.
    Event on_fire;

    // The label goes in front so that a log line tells which file's object ran, for example "bad
    // root create".
    void on_create() override { log().write(label + " create"); }
    void on_enable() override { log().write(label + " enable"); }
    void on_start() override { log().write(label + " start"); }
    // Does nothing when called; it is here so that event bindings have an operation to find, while
    // "Pong" is left undeclared for the failing case.
    void Ping() {}
    // The names given here are the keys the JSON files use and the ones that appear in messages
    // such as "Probe.count: expected an integer", so renaming one breaks both the files and the
    // expected texts.
    static void describe(ClassBuilder<Probe>& c) {
        c.field("label", &Probe::label);
        c.field("count", &Probe::count);
        c.field("offset", &Probe::offset);
        c.field("buddy", &Probe::buddy);
        c.field("prefab", &Probe::prefab);
        c.field("on_fire", &Probe::on_fire);
        c.operation("Ping", &Probe::Ping);
    }
};

// A scratch assets folder with a good scene already loaded.
class SceneFileTest : public testing::Test {
protected:
    // The order matters: Good.json must be on disk and Probe registered under its JSON name before
    // load_now reads a scene that uses both.
    SceneFileTest() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id together give a folder of its own to each test, even
        // when several processes run the suite at once. What an earlier run may have left under
        // the same name is cleared first.
        dir = std::filesystem::path(testing::TempDir()) /
              (std::string("scene_file_") + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        write(
            "Good",
            R"({"name": "Good", "objects": [{"name": "Stay", "components": [{"type": "Probe", "label": "good"}]}]})");
        world.registry().add<Probe>("Probe");
        world.scenes().set_assets(dir);
        world.scenes().load_now("Good");
        // Lets the good probe go through a frame, then throws away what was logged so far. Later
        // checks for an empty log therefore speak only of what happened after the fixture was set
        // up.
        world.step(1.0f / 60.0f);
        world.log().take_unread();
    }
    ~SceneFileTest() override { std::filesystem::remove_all(dir); }

    void write(const std::string& scene, const std::string& text) {
        // Replaces an earlier file of the same name, which lets the case loops reuse Bad.json. The
        // stream is a temporary, so the file is closed before the caller goes on to load it.
        std::ofstream(dir / "scenes" / (scene + ".json")) << text;
    }
    void write_template(const std::string& name, const std::string& text) {
        const auto file = dir / "templates" / (name + ".json");
        // A name may carry a folder, as "parts/Crate" does, and an ofstream does not create
        // missing directories itself.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Bad.json: a good root with a probe, and a child whose body is the case.
    void write_bad_child(const std::string& body) {
        // The body is spliced in right after a comma, so it must hold at least one key and no
        // trailing comma. The child is /Root/Kid in the messages. The root is sound and has a
        // labelled probe, so if the file were built in part, the log would show it.
        write("Bad", R"({"name": "Bad", "objects": [{"name": "Root",
            "components": [{"type": "Probe", "label": "bad root"}],
            "children": [{"name": "Kid", )" +
                         body + R"(}]}]})");
    }

    std::filesystem::path dir;
    World world;
};

// Each case puts one fault into Kid and tries the three ways of loading. The refusal must come
// from the call itself, and the world must afterwards look as if the file had not been touched.
TEST_F(SceneFileTest, FaultIsNamedWithFileAndObjectPathAndTheLoadIsRefused) {
    struct Case {
        const char* what;
        const char* body;
        const char* message;
    };
    // The messages are fragments to be found in the error text. For the operation name that is not
    // a text, the fragment stops after the field name, so the wording that follows is left open.
    const std::vector<Case> cases = {
        {"unknown type", R"("components": [{"type": "Nope"}])", "/Root/Kid: unknown component type \"Nope\""},
        {"unknown field", R"("components": [{"type": "Probe", "colour": 1}])",
         "/Root/Kid: Probe has no field \"colour\""},
        {"unknown object key", R"("colour": 1)", "/Root/Kid: unknown key \"colour\""},
        {"text for an int", R"("components": [{"type": "Probe", "count": "three"}])",
         "/Root/Kid: Probe.count: expected an integer, got a text"},
        {"short vector", R"("components": [{"type": "Probe", "offset": [1, 2]}])",
         "/Root/Kid: Probe.offset: expected an array of 3 numbers"},
        {"text for a flag", R"("active": "yes")", "/Root/Kid: \"active\" is true or false"},
        {"bad transform", R"("transform": {"position": [1, "2", 3]})",
         "/Root/Kid: transform position is [x, y, z]"},
        {"dangling reference", R"("components": [{"type": "Probe", "buddy": "/Root/Ghost"}])",
         "/Root/Kid: Probe.buddy: no object at \"/Root/Ghost\""},
        {"missing template", R"("components": [{"type": "Probe", "prefab": "Ghost"}])",
         "/Root/Kid: Probe.prefab: template \"Ghost\": no template named \"Ghost\""},
        {"binding to a missing operation",
         R"("components": [{"type": "Probe", "on_fire": [{"target": "/Root", "op": "Pong"}]}])",
         "/Root/Kid: Probe.on_fire: /Root has no component with an operation Pong"},
        {"operation name that is not a text",
         R"("components": [{"type": "Probe", "on_fire": [{"target": "/Root", "op": 7}]}])",
         "/Root/Kid: Probe.on_fire: "},
        {"nameless child", R"("children": [{"tag": "x"}])", "/Root/Kid: every object needs a \"name\" text"},
    };
    SceneManager& scenes = world.scenes();
    for (const auto& c : cases) {
        write_bad_child(c.body);
        const auto refused =
            testing::ThrowsMessage<EngineError>(AllOf(HasSubstr("Bad.json: "), HasSubstr(c.message)));
        EXPECT_THAT([&] { scenes.load_now("Bad"); }, refused) << c.what;
        // The deferred forms must throw here as well, at the call, and not later during a step
        // when the caller could no longer handle the refusal.
        EXPECT_THAT([&] { scenes.load("Bad"); }, refused) << c.what;
        EXPECT_THAT([&] { scenes.load_async("Bad"); }, refused) << c.what;
        // A step gives a load that was wrongly queued the chance to take effect, so the checks
        // below would see it. An empty log then means that no probe of the file was created,
        // enabled or started.
        world.step(1.0f / 60.0f);
        EXPECT_EQ(world.log().take_unread(), std::vector<std::string>{})
            << c.what << ": part of the file ran";
        EXPECT_EQ(scenes.active_scene(), "Good") << c.what;
        // Together these two lookups show that the old scene's object survived and that none of
        // the new scene's root was added.
        EXPECT_NE(world.find_path("/Stay"), nullptr) << c.what;
        EXPECT_EQ(world.find_path("/Root"), nullptr) << c.what;
    }
}

// The two faults sit in separate root objects, so the builder has to go on after /A to find the
// one in /B. A count of 1.5 is refused, not rounded, because the field is an int.
TEST_F(SceneFileTest, EveryFaultOfAFileIsReportedAtOnce) {
    write("Bad", R"({"name": "Bad", "objects": [
        {"name": "A", "components": [{"type": "Nope"}]},
        {"name": "B", "components": [{"type": "Probe", "count": 1.5}]}]})");
    EXPECT_THAT([&] { world.scenes().load_now("Bad"); },
                testing::ThrowsMessage<EngineError>(
                    AllOf(HasSubstr("Bad.json: /A: unknown component type \"Nope\""),
                          HasSubstr("Bad.json: /B: Probe.count: expected an integer"))));
}

TEST_F(SceneFileTest, FileThatIsNotJsonIsRefusedWithItsName) {
    // The text ends inside the objects array, so it fails in the JSON reader before there is an
    // object path to report; only the file name can be expected.
    write("Bad", R"({"name": "Bad", "objects": [)");
    EXPECT_THAT(
        [&] { world.scenes().load_now("Bad"); },
        testing::ThrowsMessage<EngineError>(AllOf(HasSubstr("Bad.json"), HasSubstr("not valid JSON"))));
    EXPECT_EQ(world.scenes().active_scene(), "Good");
}

// One template is placed twice: under Shelf with a new name and overrides, and at the top with
// none. Comparing the two shows which values come from the instance and which from the template.
TEST_F(SceneFileTest, TemplateInstanceTakesItsOverridesAndKeepsTheRestOfItsTree) {
    // The crate names its own lid from its root, and the stage from the scene it is placed in.
    write_template("parts/Crate", R"({"name": "Crate", "tag": "Prop", "active": false,
        "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
        "materials": {"Wood": {"color": [0.5, 0.25, 0.125, 1]}},
        "components": [{"type": "Probe", "label": "crate", "buddy": "./Lid",
                        "on_fire": [{"target": "/Stage", "op": "Ping"}]}],
        "children": [{"name": "Lid", "components": [{"type": "MeshRenderer", "mesh": 1, "material": "Wood"}]}]})");
    write("Yard", R"({"name": "Yard", "objects": [
        {"name": "Stage", "components": [{"type": "Probe"}]},
        {"name": "Shelf", "children": [
            {"template": "parts/Crate", "name": "Box_A", "active": true, "transform": {"position": [5, 0, 0]}}]},
        {"template": "parts/Crate"}]})");
    world.scenes().load_now("Yard");

    // The instance sets the name, the active flag and the position, so position goes from (1, 2,
    // 3) to (5, 0, 0). It says nothing of tag or scale, so "Prop" and (2, 2, 2) must come through
    // from the template.
    GameObject* renamed = world.find_path("/Shelf/Box_A");
    ASSERT_NE(renamed, nullptr);
    EXPECT_TRUE(renamed->active_self());
    EXPECT_EQ(renamed->tag(), "Prop");
    EXPECT_EQ(renamed->transform().local_position(), Vec3(5, 0, 0));
    EXPECT_EQ(renamed->transform().local_scale(), Vec3(2, 2, 2)) << "an override sets only what it names";
    Probe& probe = renamed->require_component<Probe>();
    // The template wrote "./Lid", and the root is now called Box_A and sits under Shelf. The
    // reference must still reach this instance's own lid, not the one under /Crate.
    EXPECT_EQ(probe.buddy.try_get(), world.find_path("/Shelf/Box_A/Lid"));
    // The size is asserted because the next line indexes the first call.
    ASSERT_EQ(probe.on_fire.calls().size(), 1u);
    EXPECT_THAT(probe.on_fire.calls()[0].describe(), HasSubstr("/Stage"));
    EXPECT_EQ(world.find_path("/Shelf/Box_A/Lid")->require_component<MeshRenderer>().mesh,
              PrimitiveKind::Sphere);
    // Yard has no materials of its own, so "Wood" can only have come from the template's entry.
    EXPECT_EQ(world.find_path("/Shelf/Box_A/Lid")->require_component<MeshRenderer>().shared_material()->color,
              Vec4(0.5f, 0.25f, 0.125f, 1.0f));

    // Without a name of its own the instance takes the one of the template's root, and its
    // transform and inactive flag stay as the template has them.
    GameObject* plain = world.find_path("/Crate");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->active_self());
    EXPECT_EQ(plain->transform().local_position(), Vec3(1, 2, 3));
    EXPECT_EQ(plain->require_component<Probe>().buddy.try_get(), world.find_path("/Crate/Lid"))
        << "each instance's \"./\" paths run from its own root";
}

TEST_F(SceneFileTest, FaultInsideAnInstancedTemplateNamesBothFiles) {
    struct Case {
        const char* what;
        const char* name; // templates are read once a session: one name each
        const char* template_text;
        std::vector<std::string> message;
    };
    // Whole paths are compared here, so a message that names the scene file where the template
    // file is at fault would not match.
    const std::string scene_file = (dir / "scenes" / "Bad.json").string();
    const auto template_file = [this](const std::string& name) {
        return (dir / "templates" / "parts" / (name + ".json")).string();
    };
    // Who is named first depends on where the fault can be seen. A bad count is wrong in the
    // template alone, so its path starts at /Part behind the scene's prefix. "/Nowhere/Gear" can
    // only be judged inside a scene, so the message gives the template file, the object as
    // /Root/Kid, and then the scene it was instanced in.
    const std::vector<Case> cases = {
        {"a fault of its own",
         "Cracked",
         R"({"name": "Part", "children": [{"name": "Gear", "components": [{"type": "Probe", "count": "x"}]}]})",
         {scene_file + ": /Root/Kid: template \"parts/Cracked\": ",
          template_file("Cracked") + ": /Part/Gear: Probe.count: expected an integer, got a text"}},
        {"a scene path the scene does not have",
         "Lost",
         R"({"name": "Part", "components": [{"type": "Probe", "buddy": "/Nowhere/Gear"}]})",
         {template_file("Lost") +
          ": /Root/Kid: Probe.buddy: no object at \"/Nowhere/Gear\" (instanced at /Root/Kid in " +
          scene_file + ")"}},
        {"a path inside it that is not there",
         "Hollow",
         R"({"name": "Part", "components": [{"type": "Probe", "buddy": "./Gear"}]})",
         {template_file("Hollow") + ": /Part: Probe.buddy: no object at \"./Gear\""}},
        {"an instance of itself",
         "Loop",
         R"({"name": "Part", "children": [{"template": "parts/Loop"}]})",
         {template_file("Loop") + ": /Part: template \"parts/Loop\" contains an instance of itself"}},
    };
    for (const auto& c : cases) {
        write_template(std::string("parts/") + c.name, c.template_text);
        // The wrapper already wrote "name": "Kid", so the instance is renamed, and a path starting
        // with /Part must come from the template's own check.
        write_bad_child(std::string(R"("template": "parts/)") + c.name + "\"");
        // Stays empty if nothing is thrown, and the substring checks below then fail. Catching by
        // hand lets a case ask for any number of fragments.
        std::string message;
        try {
            world.scenes().load_now("Bad");
        } catch (const EngineError& e) {
            message = e.what();
        }
        for (const auto& part : c.message)
            EXPECT_THAT(message, HasSubstr(part)) << c.what;
        EXPECT_EQ(world.scenes().active_scene(), "Good") << c.what;
    }
}

// A scene's build stands for the check of the templates it instances only where the check could not
// find more: each template here builds cleanly in its scene, and its own check still refuses it.
TEST_F(SceneFileTest, TemplateFaultsTheSceneDoesNotMeetAreStillRefused) {
    struct Case {
        const char* what;
        const char* name;
        const char* template_text;
        const char* scene_objects; // the instance is {"template": "parts/NAME"} plus these keys
        std::string fault;         // the template's own check says this of its file
    };
    const auto template_file = [this](const std::string& name) {
        return (dir / "templates" / "parts" / (name + ".json")).string();
    };
    // In the last case the scene has two roots called Part. There "/Part/Extra" finds the child of
    // the first, so the build is clean; checked by itself, the template's root is /Part and has no
    // Extra, which is the fault expected.
    const std::vector<Case> cases = {
        {"an entry the instance replaces", "Repainted",
         R"({"name": "Part", "materials": {"Paint": {"color": "red"}},
             "components": [{"type": "MeshRenderer", "mesh": 1, "material": "Paint"}]})",
         R"([{"name": "Root", "children": [{"name": "Kid", "template": "parts/Repainted",
             "materials": {"Paint": {"color": [1, 0, 0, 1]}}}]}])",
         ": /Part: MeshRenderer.material: "},
        {"a child only the instance adds", "Filled",
         R"({"name": "Part", "components": [{"type": "Probe", "buddy": "./Extra"}]})",
         R"([{"name": "Root", "children": [{"name": "Kid", "template": "parts/Filled",
             "children": [{"name": "Extra"}]}]}])",
         ": /Part: Probe.buddy: no object at \"./Extra\""},
        {"its own root's path, answered by another root of that name", "Named",
         R"({"name": "Part", "components": [{"type": "Probe", "buddy": "/Part/Extra"}]})",
         R"([{"name": "Part", "children": [{"name": "Extra"}]}, {"template": "parts/Named"}])",
         ": /Part: Probe.buddy: no object at \"/Part/Extra\""},
    };
    for (const auto& c : cases) {
        write_template(std::string("parts/") + c.name, c.template_text);
        // The case supplies the whole objects array, since the last one needs two roots and could
        // not be written as a child of /Root.
        write("Bad", std::string(R"({"name": "Bad", "objects": )") + c.scene_objects + "}");
        std::string message;
        try {
            world.scenes().load_now("Bad");
        } catch (const EngineError& e) {
            message = e.what();
        }
        // The text must hold both the reference to the template, as the scene makes it, and the
        // template's own file with its fault.
        EXPECT_THAT(message, AllOf(HasSubstr(std::string("template \"parts/") + c.name + "\": "),
                                   HasSubstr(template_file(c.name) + c.fault)))
            << c.what;
        EXPECT_EQ(world.scenes().active_scene(), "Good") << c.what;
    }
}

// Which instances show their template sound: those whose clean build is all its check would be.
TEST_F(SceneFileTest, OnlyAPlainInstanceShowsItsTemplateSound) {
    // The template holds two paths from the scene root. "/Root" has to be supplied by the scene,
    // while "/Part/Gear" points into the template itself, but only as long as the instance is a
    // root named Part.
    write_template("parts/Plain", R"({"name": "Part", "materials": {"Paint": {"color": [1, 1, 1, 1]}},
        "components": [{"type": "Probe", "buddy": "/Root"}],
        "children": [{"name": "Gear", "components": [{"type": "Probe", "buddy": "/Part/Gear"}]}]})");
    struct Case {
        const char* what;
        const char* objects;
        bool sound;
    };
    // The renamed and the nested case both add another root Part with a Gear. "/Part/Gear" then
    // resolves without an error, but to that other object, so a clean build proves nothing about
    // the template's own path. Overrides leave the result true; replacing a material or adding
    // children makes it false.
    const std::vector<Case> cases = {
        {"plain, with paths to another root and into itself at the top",
         R"([{"name": "Root"}, {"template": "parts/Plain", "transform": {"position": [1, 2, 3]}}])", true},
        {"with overrides", R"([{"name": "Root"}, {"template": "parts/Plain",
            "overrides": [{"path": "./Gear", "active": false}]}])",
         true},
        {"replacing an entry", R"([{"name": "Root"}, {"template": "parts/Plain",
            "materials": {"Paint": {"color": [1, 0, 0, 1]}}}])",
         false},
        {"with children of its own", R"([{"name": "Root"}, {"template": "parts/Plain",
            "children": [{"name": "Bolt"}]}])",
         false},
        {"renamed, so the path into itself runs elsewhere",
         R"([{"name": "Root"}, {"name": "Other", "template": "parts/Plain"},
             {"name": "Part", "children": [{"name": "Gear"}]}])",
         false},
        {"not at the top, so the path into itself runs elsewhere",
         R"([{"name": "Root", "children": [{"template": "parts/Plain"}]},
             {"name": "Part", "children": [{"name": "Gear"}]}])",
         false},
    };
    for (const auto& c : cases) {
        const nlohmann::json doc =
            nlohmann::json::parse(std::string(R"({"name": "S", "objects": )") + c.objects + "}");
        // A new builder for each case, so that errors and instanced templates are not carried over
        // from the one before. The document is already parsed, and "s.json" serves only as the
        // file name to report.
        SceneBuilder builder(world.registry(), world.scenes().templates(), "s.json");
        // Asked for before the build, so that the instances are taken without their templates' own
        // checks and the builder reports which ones the build itself showed to be sound.
        builder.take_templates_unchecked();
        EXPECT_FALSE(builder.build_scene(doc).empty()) << c.what;
        // The message after << is evaluated only when the assertion fails, so front() is not
        // called on an empty list.
        ASSERT_TRUE(builder.errors().empty()) << c.what << ": " << builder.errors().front();
        const auto instanced = builder.instanced_templates();
        // Must hold before the entry is indexed below. Its first member is the template's name,
        // its second whether this build showed it sound.
        ASSERT_EQ(instanced.size(), 1u) << c.what;
        EXPECT_EQ(instanced[0].first, "parts/Plain") << c.what;
        EXPECT_EQ(instanced[0].second, c.sound) << c.what;
    }
}

// A cart, and a red variant of it that says only what differs (itself a template), placed three ways.
TEST_F(SceneFileTest, InstanceSetsWhatIsInsideItByPathTypeAndFieldAndTheOuterOneWins) {
    // The root probe's count is the value to follow through the layers: 1 here, 2 in Red_Cart and
    // 3 in the scene's Mine. Flag begins inactive at (0, 1, 0), and the wheel's probe points at
    // Body.
    write_template("parts/Cart", R"({"name": "Cart",
        "materials": {"Paint": {"color": [1, 0, 0, 1]}, "Steel": {"color": [0.5, 0.5, 0.5, 1]}},
        "components": [{"type": "Probe", "label": "cart", "count": 1}],
        "children": [
          {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": 1, "material": "Paint"}],
           "children": [{"name": "Flag", "active": false, "transform": {"position": [0, 1, 0], "scale": [2, 2, 2]}}]},
          {"name": "Wheel", "components": [{"type": "MeshRenderer", "mesh": 1, "material": "Steel"},
                                           {"type": "Probe", "label": "wheel", "buddy": "./Body"}]}]})");
    // The root of this template is itself an instance. It swaps the grey Steel for a blue one and
    // reaches into the cart by path; where an override sets component fields, "type" picks the
    // component, as on Wheel, which has two.
    write_template("parts/Red_Cart", R"({"template": "parts/Cart", "name": "Red_Cart",
        "materials": {"Steel": {"color": [0, 0, 1, 1]}},
        "overrides": [{"path": "./Body/Flag", "active": true, "transform": {"position": [0, 3, 0]}},
                      {"path": "./Wheel", "type": "Probe", "label": "spare", "buddy": "./Body/Flag"},
                      {"path": ".", "type": "Probe", "count": 2}]})");
    // Mine adds a third layer over Red_Cart, the second instance shows Red_Cart as it is, and the
    // third shows Cart without the variant.
    write("Yard", R"({"name": "Yard", "objects": [
        {"template": "parts/Red_Cart", "name": "Mine", "overrides": [
          {"path": ".", "type": "Probe", "count": 3},
          {"path": "./Body", "type": "MeshRenderer", "material": "Steel"}]},
        {"template": "parts/Red_Cart"},
        {"template": "parts/Cart"}]})");
    world.scenes().load_now("Yard");
    // The lookup is dereferenced unchecked, so the path must exist. The assertions below establish
    // the three roots before the helpers are used.
    const auto colour = [this](const std::string& path) {
        return world.find_path(path)->require_component<MeshRenderer>().shared_material()->color;
    };
    const auto probe = [this](const std::string& path) -> Probe& {
        return world.find_path(path)->require_component<Probe>();
    };
    ASSERT_NE(world.find_path("/Mine"), nullptr);
    ASSERT_NE(world.find_path("/Red_Cart"), nullptr);
    ASSERT_NE(world.find_path("/Cart"), nullptr);

    // Three files meet in this object: Cart gives it the scale, Red_Cart turns it on and moves it
    // to (0, 3, 0), and the scene, which does not mention it, must leave both as they are.
    GameObject& flag = *world.find_path("/Mine/Body/Flag");
    EXPECT_TRUE(flag.active_self());
    EXPECT_EQ(flag.transform().local_position(), Vec3(0, 3, 0));
    EXPECT_EQ(flag.transform().local_scale(), Vec3(2, 2, 2)) << "an override sets only what it names";
    EXPECT_EQ(probe("/Mine/Wheel").label, "spare");
    EXPECT_EQ(probe("/Mine/Wheel").buddy.try_get(), &flag) << "\"./\" runs from the instance's root";
    EXPECT_EQ(probe("/Mine").label, "cart");
    EXPECT_EQ(probe("/Mine").count, 3) << "the outer instance has the last word";
    EXPECT_EQ(probe("/Red_Cart").count, 2);
    // The wheel's material is still the name "Steel" from Cart. Red_Cart changed only the entry
    // behind that name, from grey to (0, 0, 1, 1), and the wheel has to follow.
    EXPECT_EQ(colour("/Mine/Wheel"), Vec4(0, 0, 1, 1)) << "the variant's entry replaces the template's";
    EXPECT_EQ(colour("/Mine/Body"), Vec4(0, 0, 1, 1)) << "an override's material name means the same";
    // Mine's switch of Body to Steel must not reach this sibling instance, which keeps the red
    // Paint.
    EXPECT_EQ(colour("/Red_Cart/Body"), Vec4(1, 0, 0, 1));

    // The template itself is untouched by its variants.
    EXPECT_EQ(probe("/Cart").count, 1);
    // These repeat the values written in Cart. A build that altered the shared template while
    // applying Red_Cart or Mine would show up here, since this instance comes last in the scene.
    EXPECT_EQ(probe("/Cart/Wheel").label, "wheel");
    EXPECT_EQ(probe("/Cart/Wheel").buddy.try_get(), world.find_path("/Cart/Body"));
    EXPECT_FALSE(world.find_path("/Cart/Body/Flag")->active_self());
    EXPECT_EQ(world.find_path("/Cart/Body/Flag")->transform().local_position(), Vec3(0, 1, 0));
    EXPECT_EQ(colour("/Cart/Wheel"), Vec4(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(SceneFileTest, OverrideFaultsNameTheFileAndTheInstanceAndTheLoadIsRefused) {
    // The root has a Probe and no MeshRenderer, while Lid has a MeshRenderer and no Probe. That
    // lets a case name a known type that the object lacks, apart from one that is not registered.
    write_template("parts/Box", R"({"name": "Box", "materials": {"Paint": {"color": [1, 0, 0, 1]}},
        "components": [{"type": "Probe"}],
        "children": [{"name": "Lid", "components": [{"type": "MeshRenderer", "material": "Paint"}]}]})");
    struct Case {
        const char* what;
        const char* instance; // the rest of Kid's entry
        const char* message;
    };
    // The faults cover an override's path, type, field and value, the shape of the list itself,
    // and a material the template does not define. The message for a field without a type is cut
    // off inside its bracket, leaving the rest of that wording open.
    const std::vector<Case> cases = {
        {"a path that is not there", R"("overrides": [{"path": "./Lid/Hinge", "active": true}])",
         "/Root/Kid: override \"./Lid/Hinge\": no object at \"./Lid/Hinge\" in the template"},
        {"a path from the scene root", R"("overrides": [{"path": "/Root", "active": true}])",
         "/Root/Kid: override \"/Root\": an override's \"path\" is \".\" or \"./Child/Grandchild\""},
        {"an unknown type", R"("overrides": [{"path": "./Lid", "type": "Nope", "size": 1}])",
         "/Root/Kid: override \"./Lid\": unknown component type \"Nope\""},
        {"a type the object lacks", R"("overrides": [{"path": "./Lid", "type": "Probe", "count": 1}])",
         "/Root/Kid: override \"./Lid\": the object has no Probe"},
        {"an unknown field", R"("overrides": [{"path": "./Lid", "type": "MeshRenderer", "colour": 1}])",
         "/Root/Kid: override \"./Lid\": MeshRenderer has no field \"colour\""},
        {"a value of the wrong kind", R"("overrides": [{"path": ".", "type": "Probe", "count": "x"}])",
         "/Root/Kid: override \".\": Probe.count: expected an integer, got a text"},
        {"a field without a type", R"("overrides": [{"path": "./Lid", "size": [1, 1, 1]}])",
         "/Root/Kid: override \"./Lid\": unknown key \"size\" (without a \"type\""},
        {"an entry without a path", R"("overrides": [{"active": true}])",
         "/Root/Kid: an override is {\"path\": \"./Child\", ...}"},
        {"not a list", R"("overrides": {"path": "."})", "/Root/Kid: \"overrides\" is an array"},
        {"a material the template does not have", R"("materials": {"Gold": {"color": [1, 1, 0, 1]}})",
         "/Root/Kid: the template has no entry \"Gold\" in its \"materials\" to replace"},
    };
    for (const auto& c : cases) {
        // The comma is part of the fixed text, so each case must add at least one key after the
        // template.
        write_bad_child(std::string(R"("template": "parts/Box", )") + c.instance);
        const auto refused =
            testing::ThrowsMessage<EngineError>(AllOf(HasSubstr("Bad.json: "), HasSubstr(c.message)));
        EXPECT_THAT([&] { world.scenes().load_now("Bad"); }, refused) << c.what;
        EXPECT_EQ(world.scenes().active_scene(), "Good") << c.what;
    }
}

// Cards of one frame, each holding its own picture: what an instance adds comes after the template's
// children, in the order written, read as the file it is written in reads its own objects.
TEST_F(SceneFileTest, InstanceChildrenFollowTheTemplatesInOrderAsTheirFileReadsThem) {
    // This Paint is red, while the scene below defines a blue one under the same name, so a colour
    // tells which file's materials were searched.
    write_template("parts/Frame", R"({"name": "Frame", "materials": {"Paint": {"color": [1, 0, 0, 1]}},
        "components": [{"type": "Probe", "label": "frame", "buddy": "./Face"}],
        "children": [{"name": "Face", "components": [{"type": "MeshRenderer", "material": "Paint"}]},
                     {"name": "Lock"}]})");
    // Top is written in the variant but points at Face, which comes from Frame; the path has to be
    // resolved in the combined tree.
    write_template("parts/Tall_Frame", R"({"template": "parts/Frame", "name": "Tall_Frame",
        "children": [{"name": "Top", "components": [{"type": "Probe", "buddy": "./Face"}]}]})");
    // Card_A mixes plain children with a nested instance of the same template, Card_B adds to a
    // variant that already adds a child, and Card_C adds nothing, to show what the template gives
    // by itself.
    write("Yard", R"({"name": "Yard", "materials": {"Paint": {"color": [0, 0, 1, 1]}}, "objects": [
        {"name": "Stage"},
        {"template": "parts/Frame", "name": "Card_A", "overrides": [{"path": "./Lock", "active": false}],
         "children": [
           {"name": "Picture", "components": [{"type": "MeshRenderer", "material": "Paint"},
                                              {"type": "Probe", "buddy": "./Stage"}],
            "children": [{"name": "Ball"}]},
           {"template": "parts/Frame", "name": "Inset"},
           {"name": "Caption"}]},
        {"template": "parts/Tall_Frame", "name": "Card_B", "children": [{"name": "Picture"}]},
        {"template": "parts/Frame", "name": "Card_C"}]})");
    world.scenes().load_now("Yard");
    // Gives the names in child order, so one comparison checks order, number and identity
    // together.
    const auto names = [this](const std::string& path) {
        std::vector<std::string> out;
        for (const auto& child : world.find_path(path)->children())
            out.push_back(child->name());
        return out;
    };
    const auto colour = [this](const std::string& path) {
        return world.find_path(path)->require_component<MeshRenderer>().shared_material()->color;
    };
    const auto buddy = [this](const std::string& path) {
        return world.find_path(path)->require_component<Probe>().buddy.try_get();
    };
    ASSERT_NE(world.find_path("/Card_A"), nullptr);
    // Face and Lock are the template's; the three after them are the scene's, in the order
    // written. The nested Inset keeps its place between Picture and Caption although it is an
    // instance.
    EXPECT_EQ(names("/Card_A"), (std::vector<std::string>{"Face", "Lock", "Picture", "Inset", "Caption"}));
    EXPECT_EQ(names("/Card_A/Picture"), (std::vector<std::string>{"Ball"}));
    EXPECT_EQ(names("/Card_A/Inset"), (std::vector<std::string>{"Face", "Lock"}));
    EXPECT_FALSE(world.find_path("/Card_A/Lock")->active_self()) << "the overrides still apply";
    // Both objects ask for "Paint". Face was written in the template and gets red; Picture was
    // written in the scene and gets blue.
    EXPECT_EQ(colour("/Card_A/Face"), Vec4(1, 0, 0, 1));
    EXPECT_EQ(colour("/Card_A/Picture"), Vec4(0, 0, 1, 1)) << "the scene's own material, not the template's";
    EXPECT_EQ(buddy("/Card_A/Picture"), world.find_path("/Stage")) << "in a scene \"./\" runs from its root";
    // Inset is written in the scene, but its "./Face" is written in the template, so it runs from
    // Inset's own root and must not land on /Card_A/Face.
    EXPECT_EQ(buddy("/Card_A/Inset"), world.find_path("/Card_A/Inset/Face"));
    // A variant's own children come after its template's, an instance's after the variant's.
    EXPECT_EQ(names("/Card_B"), (std::vector<std::string>{"Face", "Lock", "Top", "Picture"}));
    EXPECT_EQ(buddy("/Card_B/Top"), world.find_path("/Card_B/Face")) << "\"./\" runs from the variant's root";
    EXPECT_EQ(names("/Card_C"), (std::vector<std::string>{"Face", "Lock"})) << "the template is untouched";
}

// The children belong to an instance of a template yet are written elsewhere, so these cases check
// that the file named is the one somebody would have to edit.
TEST_F(SceneFileTest, FaultsInAnInstancesChildrenNameTheFileTheyAreWrittenIn) {
    write_template("parts/Shell", R"({"name": "Shell", "materials": {"Paint": {"color": [1, 0, 0, 1]}},
        "children": [{"name": "Lid"}]})");
    // Its fault is in a child that the variant adds, so neither the scene nor Shell.json may be
    // named as the place of it.
    write_template("parts/Shell_Variant", R"({"template": "parts/Shell", "name": "Shell_Variant",
        "children": [{"name": "Gear", "components": [{"type": "Probe", "count": "x"}]}]})");
    // Each prefix ends in a colon and a space and is joined to the object path, so the file must
    // stand directly before the path in the message.
    const std::string scene_file = (dir / "scenes" / "Bad.json").string() + ": ";
    const std::string variant_file = (dir / "templates" / "parts" / "Shell_Variant.json").string() + ": ";
    struct Case {
        const char* what;
        const char* instance; // the rest of Kid's entry
        std::string message;
    };
    // "./Lid" fails for Pin even though /Root/Kid/Lid exists: in a scene file the path runs from
    // the scene's root, which has no Lid. Paint is likewise known to Shell but not to the scene.
    // The variant's fault is given as /Shell_Variant/Gear, its path inside the template and not
    // under /Root/Kid.
    const std::vector<Case> cases = {
        {"a bad component", R"("template": "parts/Shell", "children": [{"name": "Hinge",
            "components": [{"type": "Nope"}]}])",
         scene_file + "/Root/Kid/Hinge: unknown component type \"Nope\""},
        {"a bad field deeper down", R"("template": "parts/Shell", "children": [{"name": "Hinge",
            "children": [{"name": "Pin", "components": [{"type": "Probe", "buddy": "./Lid"}]}]}])",
         scene_file + "/Root/Kid/Hinge/Pin: Probe.buddy: no object at \"./Lid\""},
        {"a material only the template has", R"("template": "parts/Shell", "children": [{"name": "Hinge",
            "components": [{"type": "MeshRenderer", "material": "Paint"}]}])",
         scene_file + "/Root/Kid/Hinge: MeshRenderer.material: "},
        {"a child without a name", R"("template": "parts/Shell", "children": [{"active": true}])",
         scene_file + "/Root/Kid: every object needs a \"name\" text"},
        {"not a list", R"("template": "parts/Shell", "children": {"name": "Hinge"})",
         scene_file + "/Root/Kid: \"children\" is an array"},
        {"a fault in a variant's own children", R"("template": "parts/Shell_Variant")",
         variant_file + "/Shell_Variant/Gear: Probe.count: expected an integer, got a text"},
    };
    for (const auto& c : cases) {
        write_bad_child(c.instance);
        std::string message;
        try {
            world.scenes().load_now("Bad");
        } catch (const EngineError& e) {
            message = e.what();
        }
        EXPECT_THAT(message, HasSubstr(c.message)) << c.what;
        EXPECT_EQ(world.scenes().active_scene(), "Good") << c.what;
    }
}

// Each fault is refused with its file and where in it; none aborts, none recurses without bound.
TEST_F(SceneFileTest, LoaderFaultsAreRefusedWithFileAndPath) {
    // The brackets balance, so depth is the one thing wrong with the text. Each level opens an
    // object and an array, which makes 6,002 nested levels in all against the reader's limit of
    // 200.
    std::string deep_file = R"({"name": "Bad", "objects": [)";
    for (int i = 0; i < 3000; ++i)
        deep_file += R"({"name": "N", "children": [)";
    for (int i = 0; i < 3000; ++i)
        deep_file += "]}";
    deep_file += "]}";
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // 4294967301 is 2^32 + 5, so cutting it to 32 bits would give a harmless-looking 5; the event
    // argument would become -5 in the same way. 1e39 fits a double but not a float. 1e400 fits
    // neither, so the JSON reader refuses it and the place is given as
    // /objects/0/components/0/count instead of /A.
    const std::vector<Case> cases = {
        {"a number no double holds", R"({"name": "Bad", "objects": [{"name": "A",
            "components": [{"type": "Probe", "count": 1e400}]}]})",
         "not valid JSON at /objects/0/components/0/count: [json.exception.out_of_range.406]"},
        {"3,000 levels of children", deep_file,
         "arrays and objects nest deeper than 200 levels at /objects/0/children/0/"},
        {"an integer out of int's range", R"({"name": "Bad", "objects": [{"name": "A",
            "components": [{"type": "Probe", "count": 4294967301}]}]})",
         "/A: Probe.count: the integer 4294967301 is out of range"},
        {"a number out of float's range", R"({"name": "Bad", "objects": [{"name": "A",
            "transform": {"position": [0, 1e39, 0]}}]})",
         "/A: transform position is [x, y, z]"},
        {"an enumeration value out of its set", R"({"name": "Bad", "objects": [{"name": "A",
            "components": [{"type": "MeshRenderer", "mesh": 99}]}]})",
         "/A: MeshRenderer.mesh: there is no mesh kind 99"},
        {"an event argument out of int's range", R"({"name": "Bad", "objects": [{"name": "A",
            "components": [{"type": "Probe", "on_fire": [{"target": "/A", "op": "Ping", "arg": -4294967301}]}]}]})",
         "/A: Probe.on_fire: the event argument -4294967301 is out of range"},
    };
    for (const auto& c : cases) {
        write("Bad", c.text);
        // Asks for the scene's full path followed by a colon, which is more than the bare file
        // name the earlier cases accept.
        const auto refused = testing::ThrowsMessage<EngineError>(
            AllOf(HasSubstr((dir / "scenes" / "Bad.json").string() + ": "), HasSubstr(c.message)));
        EXPECT_THAT([&] { world.scenes().load_now("Bad"); }, refused) << c.what;
        EXPECT_EQ(world.scenes().active_scene(), "Good") << c.what;
    }
}

TEST_F(SceneFileTest, BuilderRefusesObjectsNestedBeyondItsLimitWithoutRecursingIntoThem) {
    // Built in memory, so no file reader stands in front of the builder.
    nlohmann::json doc = {{"name", "Deep"}, {"objects", nlohmann::json::array()}};
    // Points at the children array to fill next. Each array receives a single element, so it does
    // not grow again after the pointer has moved into it, and the pointer stays valid.
    nlohmann::json* level = &doc["objects"];
    for (int i = 0; i < 3000; ++i) {
        level->push_back({{"name", "N"}, {"children", nlohmann::json::array()}});
        level = &level->back()["children"];
    }
    // The builder's limit of 64 objects is reached well before the reader's 200 levels: 65 nested
    // objects with their children arrays take about 132. A file of that depth is therefore read
    // and has to be stopped here.
    SceneBuilder builder(world.registry(), world.scenes().templates(), "deep.json");
    EXPECT_TRUE(builder.build_scene(doc).empty());
    // One error for 3,000 objects shows that the builder stopped at the limit and did not report
    // again for the levels below. The size is asserted because the entry is indexed next.
    ASSERT_EQ(builder.errors().size(), 1u);
    EXPECT_THAT(builder.errors()[0],
                AllOf(HasSubstr("deep.json: /N/N/"), HasSubstr("objects nest deeper than 64 levels")));
}

} // namespace
} // namespace engine
