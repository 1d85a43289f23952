/*
 * Checks that errors inside game code stay contained and readable. An exception thrown from a
 * behaviour's callback becomes one log line while the rest of the frame goes on, and an empty
 * reference or an index out of range raises an EngineError with a clear message. Small probe
 * behaviours are registered by with_probes() and set up from JSON by attach(), in that order,
 * because building a scene needs the types to be known. The tests then step the world and compare
 * its log.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Error.h"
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
using testing::ThrowsMessage;

// Throws from the one callback its field names.
class Bomb : public Behaviour {
public:
    // Set from the scene file, so one class covers every callback. A name that matches no callback
    // would make this behaviour do nothing.
    std::string fails_in;
    void on_create() override { fail("on_create"); }
    void on_enable() override { fail("on_enable"); }
    void on_start() override { fail("on_start"); }
    void on_update() override { fail("on_update"); }
    void late_update() override { fail("late_update"); }
    static void describe(ClassBuilder<Bomb>& c) { c.field("fails_in", &Bomb::fails_in); }

private:
    void fail(const char* callback) {
        if (fails_in == callback) throw std::runtime_error("boom");
    }
};

class Counter : public Behaviour {
public:
    std::string label;
    // Placed before and after a throwing behaviour, these lines show whether the others still get
    // their turn in the same frame.
    void on_update() override { log().write(label + " update"); }
    static void describe(ClassBuilder<Counter>& c) { c.field("label", &Counter::label); }
};

// Uses its reference every frame.
class User : public Behaviour {
public:
    Ref<GameObject> target;
    // The reference is used without a check on purpose: following it when empty throws, and the
    // guard around the callback has to deal with that.
    void on_update() override { log().write("target " + target->name()); }
    static void describe(ClassBuilder<User>& c) { c.field("target", &User::target); }
};

void attach(World& world, const std::string& json) {
    SceneBuilder builder(world.registry(), world.scenes().templates(), "guard.json");
    auto roots = builder.build_scene(nlohmann::json::parse(json));
    builder.throw_if_failed();
    world.attach_roots(std::move(roots));
}

// Returns the same world, so that registering can be nested in the call to attach() and is done
// before the scene is built.
World& with_probes(World& world) {
    world.registry().add<Bomb>("Bomb");
    world.registry().add<Counter>("Counter");
    world.registry().add<User>("User");
    return world;
}

TEST(GuardCallbacks, ThrowingCallbackLogsOneLineAndTheFrameGoesOn) {
    struct Case {
        const char* callback;
        int errors_in_two_frames;
    };
    // Creation, enabling and starting happen once, so they give one error over two frames. A
    // callback that fails there is not tried again. The two per-frame callbacks fail in both
    // frames, since a throw does not switch the behaviour off.
    const std::vector<Case> cases = {
        {"on_create", 1}, {"on_enable", 1}, {"on_start", 1}, {"on_update", 2}, {"late_update", 2},
    };
    for (const auto& c : cases) {
        World world;
        attach(with_probes(world), std::string(R"({"name": "G", "objects": [
            {"name": "Root", "children": [{"name": "Bomb", "components": [
                {"type": "Counter", "label": "before"}, {"type": "Bomb", "fails_in": ")") +
                                       c.callback + R"("}, {"type": "Counter", "label": "after"}]}]},
            {"name": "Other", "components": [{"type": "Counter", "label": "other"}]}]})");
        // Two frames are needed to tell a callback that fails once from one that fails every
        // frame.
        world.step(1.0f / 60.0f);
        world.step(1.0f / 60.0f);

        Lines errors, updates;
        // Lines starting with "error:" are split from the rest, so each list is compared in its
        // own order, whichever point in the frame the error came from.
        for (const auto& line : world.log().lines())
            (line.rfind("error:", 0) == 0 ? errors : updates).push_back(line);
        // The line names the object's path, the component type with the callback, and the
        // exception's text, for example "error: /Root/Bomb Bomb.on_start: boom".
        const std::string expected = std::string("error: /Root/Bomb Bomb.") + c.callback + ": boom";
        // The parentheses matter: they select the vector constructor that makes the given number
        // of copies of the expected line.
        EXPECT_EQ(errors, Lines(static_cast<std::size_t>(c.errors_in_two_frames), expected)) << c.callback;
        // Three counters over two frames give six lines, the same for every callback that fails,
        // including the counter next to the failing one on the same object.
        EXPECT_EQ(updates, (Lines{"before update", "after update", "other update", "before update",
                                  "after update", "other update"}))
            << c.callback;
    }
}

TEST(GuardReferences, UsingAnEmptyReferenceRaisesAnEngineError) {
    World world;
    GameObject& gone = world.create_object("Gone");
    const Ref<GameObject> ref = gone.ref();
    world.destroy(gone);
    // Destroying only marks the object, so the reference stays usable until the step below ends
    // the frame.
    EXPECT_FALSE(ref.empty()) << "destroying waits for the end of the frame";
    world.step(1.0f / 60.0f);

    EXPECT_TRUE(ref.empty());
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.try_get(), nullptr);
    EXPECT_THAT([&] { (void)ref->name(); }, ThrowsMessage<EngineError>(HasSubstr("reference is empty")));
    // A reference that never pointed at anything raises the same error as one whose object has
    // been destroyed.
    EXPECT_THAT([&] { (void)Ref<GameObject>().get(); },
                ThrowsMessage<EngineError>(HasSubstr("reference is empty")));
}

TEST(GuardReferences, EmptyReferenceInABehaviourIsCaughtByTheGuard) {
    World world;
    attach(with_probes(world), R"({"name": "G", "objects": [
        {"name": "Target"},
        {"name": "User", "components": [{"type": "User", "target": "/Target"}]}]})");
    world.step(1.0f / 60.0f);
    world.destroy(*world.find_path("/Target"));
    // The target is still there while this frame's updates run and goes away at its end, so the
    // first failing update comes in the next step. The log is cleared in between to leave only
    // that one.
    world.step(1.0f / 60.0f);
    world.log().take_unread();
    world.step(1.0f / 60.0f);
    EXPECT_EQ(world.log().take_unread(), (Lines{"error: /User User.on_update: reference is empty"}));
}

TEST(GuardIndexes, CheckedAccessRaisesOutOfRange) {
    struct Case {
        std::size_t size;
        long long index;
        const char* message; // nullptr: in range
    };
    // With 3 items the valid indexes are 0 to 2, so the cases sit on both sides of each end. The
    // index is signed, which lets -1 appear as -1 in the message and not as a huge unsigned
    // number. An empty list has no valid index, not even 0.
    const std::vector<Case> cases = {
        {3, 0, nullptr},
        {3, 2, nullptr},
        {3, 3, "index 3 is out of range for 3 items"},
        {3, -1, "index -1 is out of range for 3 items"},
        {0, 0, "index 0 is out of range for 0 items"},
    };
    for (const auto& c : cases) {
        std::vector<int> items(c.size);
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i] = static_cast<int>(i) * 10;
        if (c.message)
            EXPECT_THAT([&] { (void)at(items, c.index); }, ThrowsMessage<EngineError>(HasSubstr(c.message)))
                << c.index;
        else
            EXPECT_EQ(at(items, c.index), c.index * 10);
    }

    World world;
    GameObject& parent = world.create_object("Parent");
    world.create_object("Only", &parent);
    EXPECT_EQ(parent.child(0).name(), "Only");
    // Child lookup follows the same rule: with one child, index 1 is the first one past the end.
    EXPECT_THAT([&] { (void)parent.child(1); },
                ThrowsMessage<EngineError>(HasSubstr("index 1 is out of range")));
}

} // namespace
} // namespace engine
