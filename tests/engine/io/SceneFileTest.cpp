#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/io/TemplateAsset.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    Ref<GameObject> buddy;
    Template prefab;
    Event on_fire;

    void on_create() override { log().write(label + " create"); }
    void on_enable() override { log().write(label + " enable"); }
    void on_start() override { log().write(label + " start"); }
    void Ping() {}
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
    SceneFileTest() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(testing::TempDir()) / (std::string("scene_file_") + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        write(
            "Good",
            R"({"name": "Good", "objects": [{"name": "Stay", "components": [{"type": "Probe", "label": "good"}]}]})");
        world.registry().add<Probe>("Probe");
        world.scenes().set_assets(dir);
        world.scenes().load_now("Good");
        world.step(1.0f / 60.0f);
        world.log().take_unread();
    }
    ~SceneFileTest() override { std::filesystem::remove_all(dir); }

    void write(const std::string& scene, const std::string& text) {
        std::ofstream(dir / "scenes" / (scene + ".json")) << text;
    }
    // Bad.json: a good root with a probe, and a child whose body is the case.
    void write_bad_child(const std::string& body) {
        write("Bad", R"({"name": "Bad", "objects": [{"name": "Root",
            "components": [{"type": "Probe", "label": "bad root"}],
            "children": [{"name": "Kid", )" +
                         body + R"(}]}]})");
    }

    std::filesystem::path dir;
    World world;
};

TEST_F(SceneFileTest, FaultIsNamedWithFileAndObjectPathAndTheLoadIsRefused) {
    struct Case {
        const char* what;
        const char* body;
        const char* message;
    };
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
        EXPECT_THAT([&] { scenes.load("Bad"); }, refused) << c.what;
        EXPECT_THAT([&] { scenes.load_async("Bad"); }, refused) << c.what;
        world.step(1.0f / 60.0f);
        EXPECT_EQ(world.log().take_unread(), std::vector<std::string>{})
            << c.what << ": part of the file ran";
        EXPECT_EQ(scenes.active_scene(), "Good") << c.what;
        EXPECT_NE(world.find_path("/Stay"), nullptr) << c.what;
        EXPECT_EQ(world.find_path("/Root"), nullptr) << c.what;
    }
}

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
    write("Bad", R"({"name": "Bad", "objects": [)");
    EXPECT_THAT(
        [&] { world.scenes().load_now("Bad"); },
        testing::ThrowsMessage<EngineError>(AllOf(HasSubstr("Bad.json"), HasSubstr("not valid JSON"))));
    EXPECT_EQ(world.scenes().active_scene(), "Good");
}

} // namespace
} // namespace engine
