/*
 * Checks events whose calls are written in scene JSON, from loading the bindings to running them.
 * A scene is assembled around a list of calls, built and attached; invoking the sender's event
 * then runs operations on other objects, which write what they received to the world's log. The
 * tests read that log back to check order, argument conversion and what happens when a call
 * throws. Faulty bindings are caught while the scene is built, before there is an event to invoke.
 * Component types must be registered before a scene that uses them is built.
 */
#include "engine/core/Event.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Lines = std::vector<std::string>;
using testing::HasSubstr;

// Operations of every argument kind, each logging what it received.
class Receiver : public Behaviour {
public:
    void Ping() { log().write("Ping"); }
    void Take_Int(int v) { log().write("Take_Int " + std::to_string(v)); }
    // The number goes through format_number because std::to_string would write 2.5 as 2.500000;
    // the test expects "2.5" and "2".
    void Take_Float(float v) { log().write("Take_Float " + format_number(v)); }
    void Take_Bool(bool v) { log().write(std::string("Take_Bool ") + (v ? "true" : "false")); }
    void Take_Text(std::string v) { log().write("Take_Text " + v); }
    void Take_Object(GameObject* v) { log().write("Take_Object " + v->path()); }
    // The file gives a reference to an object, but the operation receives the Receiver component
    // found on that object.
    void Take_Receiver(Receiver* v) { log().write("Take_Receiver " + v->game_object().path()); }
    // This is a plain standard exception and not an EngineError, so the event has to cope with
    // errors that the engine did not raise itself.
    void Explode() { throw std::runtime_error("boom"); }
    // The names given here are the ones a binding's "op" refers to. No argument kind is stated, so
    // what each operation accepts follows from its method's signature.
    static void describe(ClassBuilder<Receiver>& c) {
        c.operation("Ping", &Receiver::Ping);
        c.operation("Take_Int", &Receiver::Take_Int);
        c.operation("Take_Float", &Receiver::Take_Float);
        c.operation("Take_Bool", &Receiver::Take_Bool);
        c.operation("Take_Text", &Receiver::Take_Text);
        c.operation("Take_Object", &Receiver::Take_Object);
        c.operation("Take_Receiver", &Receiver::Take_Receiver);
        c.operation("Explode", &Receiver::Explode);
    }
};

class Sender : public Behaviour {
public:
    Event on_fire;
    // Describing the event as a field is what lets the scene file fill it, and load errors name it
    // as Sender.on_fire.
    static void describe(ClassBuilder<Sender>& c) { c.field("on_fire", &Sender::on_fire); }
};

// The sender's event is the only thing that differs between fixtures.
std::string scene_with_event(const std::string& calls) {
    // The calls are pasted in unchanged as the value of on_fire, so they must form a complete JSON
    // array. Two objects carry a Receiver so that an argument can refer to an object other than
    // the target. The sender has none, which one of the faulty bindings relies on.
    return R"({"name": "Events", "objects": [
        {"name": "Sender", "components": [{"type": "Sender", "on_fire": )" +
           calls + R"(}]},
        {"name": "Target", "components": [{"type": "Receiver"}]},
        {"name": "Other", "components": [{"type": "Receiver"}]}]})";
}

class EventTest : public testing::Test {
protected:
    EventTest() {
        world.registry().add<Receiver>("Receiver");
        world.registry().add<Sender>("Sender");
    }
    // Builds and attaches the scene; a faulty file throws the builder's EngineError.
    void load(const std::string& json) {
        SceneBuilder builder(world.registry(), world.scenes().templates(), "events.json");
        auto roots = builder.build_scene(nlohmann::json::parse(json));
        // build_scene does not throw for a bad binding; it returns no roots, and the collected
        // error is raised here, before anything is attached.
        builder.throw_if_failed();
        world.attach_roots(std::move(roots));
    }
    // Usable only after load() has succeeded, since the path lookup is dereferenced unchecked. The
    // reference points into the component, so it must not outlive the sender.
    Event& event() { return world.find_path("/Sender")->require_component<Sender>().on_fire; }

    World world;
};

TEST_F(EventTest, CallsRunInOrderWithEachArgumentKind) {
    // Most calls leave out "component", so the operation is looked up on the target without it;
    // the second names it. An integer is accepted for a float, as with 2. SetActive is not among
    // the Receiver's operations and acts on the object itself.
    load(scene_with_event(R"([
        {"target": "/Target", "op": "Ping"},
        {"target": "/Target", "component": "Receiver", "op": "Take_Int", "arg": 3},
        {"target": "/Target", "op": "Take_Float", "arg": 2.5},
        {"target": "/Target", "op": "Take_Float", "arg": 2},
        {"target": "/Target", "op": "Take_Bool", "arg": true},
        {"target": "/Target", "op": "Take_Text", "arg": "hello"},
        {"target": "/Target", "op": "Take_Object", "arg": {"ref": "/Other"}},
        {"target": "/Target", "op": "Take_Receiver", "arg": {"ref": "/Other"}},
        {"target": "/Other", "op": "SetActive", "arg": false},
        {"target": "/Target", "op": "Ping"}])"));
    // Discards whatever loading wrote, so that the comparison below covers the calls alone.
    world.log().take_unread();

    event().invoke();
    // The log is read without a world step, so invoke() must have run every call before returning.
    // SetActive writes no line of its own, which is why the second Ping directly follows
    // Take_Receiver; its effect is checked separately below.
    EXPECT_EQ(world.log().take_unread(),
              (Lines{"Ping", "Take_Int 3", "Take_Float 2.5", "Take_Float 2", "Take_Bool true",
                     "Take_Text hello", "Take_Object /Other", "Take_Receiver /Other", "Ping"}));
    EXPECT_FALSE(world.find_path("/Other")->active_self());
}

TEST_F(EventTest, ThrowingCallIsLoggedAndTheNextCallStillRuns) {
    load(scene_with_event(R"([
        {"target": "/Target", "op": "Take_Int", "arg": 1},
        {"target": "/Target", "op": "Explode"},
        {"target": "/Target", "op": "Take_Int", "arg": 2}])"));
    world.log().take_unread();

    // The exception must not escape from invoke(), or the test would end here and the third call
    // would never run.
    event().invoke();
    const Lines lines = world.log().take_unread();
    // This has to stop the test on failure, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Take_Int 1");
    // Only the parts a reader of the log needs are required: the target, the operation and the
    // exception's own text. The wording between them is free to change.
    EXPECT_THAT(lines[1], testing::AllOf(testing::StartsWith("error: "), HasSubstr("/Target"),
                                         HasSubstr("Explode"), HasSubstr("boom")));
    EXPECT_EQ(lines[2], "Take_Int 2");
}

TEST_F(EventTest, BadBindingIsALoadErrorNamingFileObjectAndField) {
    struct Case {
        const char* what;
        const char* calls;
        const char* message;
    };
    // Each entry has a single fault, so the expected fragment can come from that fault alone.
    // Conversion is strict where a value could change meaning: the text "3" and the number 2.5 are
    // refused for an int, and 1 is refused for a bool. An argument that is absent or not wanted is
    // also an error.
    const std::vector<Case> cases = {
        {"missing operation", R"([{"target": "/Target", "op": "Pong"}])", "Pong"},
        {"missing operation on a named component",
         R"([{"target": "/Target", "component": "Receiver", "op": "Pong"}])",
         "Receiver has no operation Pong"},
        {"component the target lacks", R"([{"target": "/Target", "component": "Sender", "op": "Ping"}])",
         "/Target has no Sender"},
        {"unknown component type", R"([{"target": "/Target", "component": "Nope", "op": "Ping"}])", "Nope"},
        {"text for an int", R"([{"target": "/Target", "op": "Take_Int", "arg": "3"}])",
         "Take_Int takes an integer"},
        {"float for an int", R"([{"target": "/Target", "op": "Take_Int", "arg": 2.5}])",
         "Take_Int takes an integer"},
        {"int for a bool", R"([{"target": "/Target", "op": "Take_Bool", "arg": 1}])",
         "Take_Bool takes true or false"},
        {"no argument for an int", R"([{"target": "/Target", "op": "Take_Int"}])",
         "Take_Int takes an integer"},
        {"argument for none", R"([{"target": "/Target", "op": "Ping", "arg": 1}])", "Ping takes no argument"},
        {"object for a text", R"([{"target": "/Target", "op": "Take_Text", "arg": {"ref": "/Other"}}])",
         "Take_Text takes a text"},
        {"object without the component",
         R"([{"target": "/Target", "op": "Take_Receiver", "arg": {"ref": "/Sender"}}])",
         "Take_Receiver needs a component"},
        {"SetActive with a number", R"([{"target": "/Other", "op": "SetActive", "arg": 1}])",
         "SetActive takes true or false"},
        {"dangling target", R"([{"target": "/Nobody", "op": "Ping"}])", "no object at \"/Nobody\""},
        {"operation that is not a text", R"([{"target": "/Target", "op": 7}])", "op"},
        {"component that is not a text", R"([{"target": "/Target", "component": 7, "op": "Ping"}])",
         "component"},
    };
    for (const auto& c : cases) {
        // A new World for each case keeps one failed load from influencing the next; the fixture's
        // own world is not used here.
        World w;
        w.registry().add<Receiver>("Receiver");
        w.registry().add<Sender>("Sender");
        SceneBuilder builder(w.registry(), w.scenes().templates(), "events.json");
        const auto roots = builder.build_scene(nlohmann::json::parse(scene_with_event(c.calls)));
        // A single bad binding makes the whole scene come back empty, so no partly built objects
        // can be attached.
        EXPECT_TRUE(roots.empty()) << c.what;
        // Both the exception type and its text are checked. The fixed prefix gives the file, the
        // object's path and the component's field, so the message leads straight to the faulty
        // binding.
        EXPECT_THAT([&] { builder.throw_if_failed(); },
                    testing::ThrowsMessage<EngineError>(testing::AllOf(
                        HasSubstr("events.json: /Sender: Sender.on_fire: "), HasSubstr(c.message))))
            << c.what;
    }
}

} // namespace
} // namespace engine
