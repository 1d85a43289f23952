#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/io/TemplateAsset.h"
#include "tests/support/LifecycleProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using Lines = std::vector<std::string>;

// Writes every callback to the world's log as "label callback", so a test reads the order back.
// Also notes every frame: the order of updates is part of what these tests read.
class Probe : public support::LifecycleProbe {
public:
    void on_update() override { note("update"); }
    // Exposes the label to scene data, so each probe in a fixture can be told apart in the log.
    static void describe(ClassBuilder<Probe>& c) { c.field("label", &Probe::label); }
};

// Spawns its template in the middle of its first update, between two log lines.
class Spawner : public Behaviour {
public:
    Template prefab;

    void on_update() override {
        if (spawned_) return;
        // Set before spawning, so even a spawn that throws is not tried again in the next frame.
        spawned_ = true;
        log().write("spawn begins");
        // The two log lines around this call show that creating and enabling the instance happen
        // inside it and not later in the frame.
        world().instantiate(*prefab, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
        log().write("spawn ends");
    }
    static void describe(ClassBuilder<Spawner>& c) { c.field("prefab", &Spawner::prefab); }

private:
    bool spawned_ = false;
};

// Builds the scene off-world and attaches it as one batch, as a scene load does.
void attach(World& world, const char* json) {
    SceneBuilder builder(world.registry(), world.scenes().templates(), "fixture.json");
    auto roots = builder.build_scene(nlohmann::json::parse(json));
    builder.throw_if_failed();
    world.attach_roots(std::move(roots));
}

class LifecycleTest : public testing::Test {
protected:
    // The types have to be known before a fixture names them, and the asset folder has to be set
    // before a template such as the spawner's can be resolved.
    LifecycleTest() {
        world.registry().add<Probe>("Probe");
        world.registry().add<Spawner>("Spawner");
        world.scenes().set_assets(SPORTS_TEST_DATA "/engine/assets");
    }

    // The qualified name is needed because inside the class a plain attach finds this member,
    // which hides the free function.
    void attach(const char* json) { engine::attach(world, json); }
    // Returns everything unread, including lines from before the step, so a test that cares about
    // one frame alone has to empty the log first.
    Lines step() {
        world.step(1.0f / 60.0f);
        return world.log().take_unread();
    }
    // The path must exist and the object must carry a probe. Inactive objects can be found this
    // way too, which the activation script relies on.
    Probe& probe(const std::string& path) { return world.find_path(path)->require_component<Probe>(); }

    World world;
};

TEST_F(LifecycleTest, SceneLoadCreatesAllThenEnablesAllThenStartsAllInHierarchyOrder) {
    attach(R"({"name": "Order", "objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "A"}], "children": [
            {"name": "A1", "components": [{"type": "Probe", "label": "A1a"}, {"type": "Probe", "label": "A1b"}]},
            {"name": "Asleep", "active": false, "components": [{"type": "Probe", "label": "Asleep"}]}]},
        {"name": "B", "components": [{"type": "Probe", "label": "B"}]}]})");

    // Nothing has been stepped yet, so there is no start or update here. All creates come before
    // the first enable, so when a behaviour is enabled the other active ones in its batch already
    // exist.
    EXPECT_EQ(world.log().take_unread(), (Lines{"A create", "A1a create", "A1b create", "B create",
                                                "A enable", "A1a enable", "A1b enable", "B enable"}));
    EXPECT_EQ(step(), (Lines{"A start", "A1a start", "A1b start", "B start", "A update", "A1a update",
                             "A1b update", "B update"}));

    // The inactive object's behaviour was never created; activating it does that, and it starts
    // before its first update, after the others already running.
    world.find_path("/A/Asleep")->set_active(true);
    EXPECT_EQ(world.log().take_unread(), (Lines{"Asleep create", "Asleep enable"}));
    // In the hierarchy Asleep comes before B, yet it updates last: an object activated later joins
    // the end of the update order instead of taking its place in the tree.
    EXPECT_EQ(step(),
              (Lines{"Asleep start", "A update", "A1a update", "A1b update", "B update", "Asleep update"}));
}

TEST_F(LifecycleTest, InstanceIsCreatedAndEnabledAtOnceAndStartedBeforeItsNextFrame) {
    attach(R"({"name": "Spawn", "objects": [
        {"name": "Spawner", "components": [{"type": "Spawner", "prefab": "Spawned"}]},
        {"name": "Watch", "components": [{"type": "Probe", "label": "W"}]}]})");
    world.log().take_unread();

    // The spawner updates before W, so the new probes appear in the middle of the frame. They
    // neither start nor update in it, even though W's update is still to come.
    EXPECT_EQ(step(), (Lines{"W start", "spawn begins", "S create", "S1 create", "S enable", "S1 enable",
                             "spawn ends", "W update"}));
    // The spawner stays silent now because it has already spawned. Both new probes start before W,
    // the oldest, gets its update.
    EXPECT_EQ(step(), (Lines{"S start", "S1 start", "W update", "S update", "S1 update"}));
    ASSERT_NE(world.find_path("/Spawned/Inner"), nullptr);
}

// A copy of a live object is a fresh object with the original's field values, pose and children; it
// is created and enabled at once and started before its next frame, like an instance.
TEST_F(LifecycleTest, CloneCopiesFieldsPoseAndChildrenAndRunsItsOwnLifecycle) {
    attach(R"({"name": "Copy", "objects": [
        {"name": "Original", "tag": "Hero", "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
         "components": [{"type": "Probe", "label": "O"}],
         "children": [{"name": "Part", "active": false, "components": [{"type": "Probe", "label": "P"}]}]},
        {"name": "Holder"}]})");
    // Runs the original's start and first update and empties the log, so that only the clone's
    // lines follow.
    step();
    GameObject& original = *world.find_path("/Original");
    // The label differs from the scene's value while the copy is made and is put back afterwards.
    // The copy must therefore take the live value, keep it when the original changes, and be
    // recognizable in the log as C.
    probe("/Original").label = "C";
    GameObject& copy = world.clone(original, world.find_path("/Holder"));
    probe("/Original").label = "O";
    // The create line already carries the label C, so fields are copied before the callback runs.
    // The inactive child P is copied but logs nothing.
    EXPECT_EQ(world.log().take_unread(), (Lines{"C create", "C enable"}));
    EXPECT_EQ(copy.path(), "/Holder/Original");
    EXPECT_EQ(copy.tag(), "Hero");
    // The local pose is carried over as it is, and the new parent does not alter it.
    EXPECT_EQ(copy.transform().local_position(), Vec3(1, 2, 3));
    EXPECT_EQ(copy.transform().local_scale(), Vec3(2, 2, 2));
    ASSERT_EQ(copy.child_count(), 1u);
    EXPECT_FALSE(copy.child(0).active_self());
    EXPECT_EQ(copy.child(0).require_component<Probe>().label, "P");
    EXPECT_NE(&copy.require_component<Probe>(), &probe("/Original"));
    EXPECT_EQ(step(), (Lines{"C start", "O update", "C update"}));
}

// One fixture, driven through a script of activation changes; each step lists the callbacks it
// must cause and nothing else.
TEST_F(LifecycleTest, ActivationAndEnablingChangesCallEnableAndDisable) {
    attach(R"({"name": "Tree", "objects": [
        {"name": "P", "components": [{"type": "Probe", "label": "P"}], "children": [
            {"name": "C1", "components": [{"type": "Probe", "label": "C1"}]},
            {"name": "C2", "active": false, "components": [{"type": "Probe", "label": "C2"}]}]},
        {"name": "Off", "active": false}]})");
    step();
    world.log().take_unread();
    GameObject& p = *world.find_path("/P");
    GameObject& c2 = *world.find_path("/P/C2");
    GameObject& off = *world.find_path("/Off");

    struct Case {
        const char* what;
        std::function<void()> act;
        Lines expected;
    };
    // Every step starts from the state the previous one left. C2, for instance, is created when it
    // is first activated but logs its start only two steps further on, in the next world step. The
    // paths change as well: after the first move C1 is found under /Off.
    const std::vector<Case> script = {
        {"deactivating the parent disables its active child",
         [&] { p.set_active(false); },
         {"P disable", "C1 disable"}},
        {"nothing inactive updates", [&] { world.step(0.1f); }, {}},
        {"reactivating the parent leaves the inactive child alone",
         [&] { p.set_active(true); },
         {"P enable", "C1 enable"}},
        {"activating the child creates it at last", [&] { c2.set_active(true); }, {"C2 create", "C2 enable"}},
        {"setting the same flag again changes nothing", [&] { c2.set_active(true); }, {}},
        {"disabling a behaviour", [&] { probe("/P/C1").set_enabled(false); }, {"C1 disable"}},
        {"a disabled behaviour does not update",
         [&] { world.step(0.1f); },
         {"C2 start", "P update", "C2 update"}},
        {"a disabled behaviour sits out its parent's cycle",
         [&] {
             // C1 was disabled by its own flag earlier, so neither call touches it. C2 is enabled
             // and follows its parent through both.
             p.set_active(false);
             p.set_active(true);
         },
         {"P disable", "C2 disable", "P enable", "C2 enable"}},
        {"enabling it again", [&] { probe("/P/C1").set_enabled(true); }, {"C1 enable"}},
        {"enabling on an inactive object waits for the object",
         [&] {
             // Switching P off disables all three probes at once. The flag changes that follow log
             // nothing, because nothing under an inactive object is running.
             p.set_active(false);
             probe("/P/C1").set_enabled(false);
             probe("/P/C1").set_enabled(true);
             // Only the final flag counts when P returns: C1 was switched off and on again and
             // comes back, while C2 stays off.
             probe("/P/C2").set_enabled(false);
             p.set_active(true);
         },
         {"P disable", "C1 disable", "C2 disable", "P enable", "C1 enable"}},
        {"moving under an inactive parent disables",
         [&] { world.find_path("/P/C1")->set_parent(&off); },
         {"C1 disable"}},
        {"moving back under an active parent enables",
         [&] { world.find_path("/Off/C1")->set_parent(&p); },
         {"C1 enable"}},
    };
    for (const auto& c : script) {
        c.act();
        // Comparing the whole list also catches extra callbacks, such as a second disable for a
        // probe that was already off.
        EXPECT_EQ(world.log().take_unread(), c.expected) << c.what;
    }
}

TEST_F(LifecycleTest, ParentAndChildDestroyedInOneFrameEndOnceEach) {
    struct Case {
        bool parent_first;
        Lines expected;
    };
    // Both objects still update in the frame, since destruction waits for its end. Destroying the
    // parent first takes the child along as one group: all disables, then all destroys, and the
    // child's own request adds nothing. With the child first, it is finished completely before the
    // parent's turn.
    const std::vector<Case> cases = {
        {true, {"P update", "C update", "P disable", "C disable", "P destroy", "C destroy"}},
        {false, {"P update", "C update", "C disable", "C destroy", "P disable", "P destroy"}},
    };
    for (const auto& c : cases) {
        // A fresh world per case, so the counts at the end concern only this pair.
        World w;
        w.registry().add<Probe>("Probe");
        engine::attach(w, R"({"name": "Pair", "objects": [
            {"name": "P", "components": [{"type": "Probe", "label": "P"}], "children": [
                {"name": "C", "components": [{"type": "Probe", "label": "C"}]}]}]})");
        w.step(0.1f);
        w.log().take_unread();
        // References rather than pointers, because they can still be asked after the objects are
        // gone and must then report empty.
        const Ref<GameObject> parent = w.find_path("/P")->ref();
        const Ref<GameObject> child = w.find_path("/P/C")->ref();
        w.destroy(c.parent_first ? *parent : *child);
        // The second object is still alive here even when its parent was named first, since the
        // first call only requested the destruction.
        w.destroy(c.parent_first ? *child : *parent);
        w.step(0.1f);
        EXPECT_EQ(w.log().take_unread(), c.expected) << (c.parent_first ? "parent first" : "child first");
        EXPECT_TRUE(parent.empty());
        EXPECT_TRUE(child.empty());
        // Nothing may linger: no behaviour stays registered for updates and no root remains.
        EXPECT_EQ(w.behaviour_count(), 0u);
        EXPECT_TRUE(w.roots().empty());
    }
}

// A scene switch takes each root that is not kept in turn: its objects are disabled, then destroyed,
// in hierarchy order; one never active hears nothing, and what is kept goes on updating, alone.
TEST_F(LifecycleTest, ClearingTheSceneEndsEachLeavingRootInTurnAndKeepsTheRest) {
    attach(R"({"name": "Clear", "objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "A"}], "children": [
            {"name": "A1", "components": [{"type": "Probe", "label": "A1"}]},
            {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "Off"}]}]},
        {"name": "K", "components": [{"type": "Probe", "label": "K"}]},
        {"name": "B", "components": [{"type": "Probe", "label": "B"}]}]})");
    world.keep_across_loads(*world.find_path("/K"));
    step();
    const Ref<GameObject> a1 = world.find_path("/A/A1")->ref();
    world.clear_scene();
    EXPECT_EQ(world.log().take_unread(),
              (Lines{"A disable", "A1 disable", "A destroy", "A1 destroy", "B disable", "B destroy"}));
    EXPECT_TRUE(a1.empty());
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0]->name(), "K");
    EXPECT_EQ(world.behaviour_count(), 1u);
    EXPECT_EQ(step(), (Lines{"K update"}));
}

// Writes its late updates only; and one that has neither callback, for the world to pass over.
class LateProbe : public Behaviour {
public:
    std::string label;
    void late_update() override { log().write(label + " late"); }
    static void describe(ClassBuilder<LateProbe>&) {}
};
class Still : public Behaviour {
public:
    static void describe(ClassBuilder<Still>&) {}
};

// Behaviours without an every-frame callback are passed over; the rest keep their creation order,
// and one switched off and on again is called again, in its old place.
TEST_F(LifecycleTest, EveryFrameCallbacksReachOnlyWhatHasThemInCreationOrder) {
    world.registry().add<LateProbe>("LateProbe");
    world.registry().add<Still>("Still");
    GameObject& a = world.create_object("A");
    a.add_component<Probe>()->label = "A";
    world.create_object("S1").add_component<Still>();
    GameObject& b = world.create_object("B");
    b.add_component<LateProbe>()->label = "B";
    world.create_object("S2").add_component<Still>();
    GameObject& c = world.create_object("C");
    c.add_component<Probe>()->label = "C";
    c.add_component<LateProbe>()->label = "C";
    world.log().take_unread();
    step();
    const Lines frame = {"A update", "C update", "B late", "C late"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(step(), frame) << "frame " << i;
    a.set_active(false);
    EXPECT_EQ(step(), (Lines{"A disable", "C update", "B late", "C late"}));
    a.set_active(true);
    EXPECT_EQ(step(), (Lines{"A enable", "A update", "C update", "B late", "C late"}));
}

// The hierarchy version is what lookups by name below an object rely on: it moves with every
// change to the tree and with nothing else.
TEST_F(LifecycleTest, TheHierarchyVersionMovesWithTheTreeOnly) {
    GameObject& root = world.create_object("Root");
    GameObject& arm = world.create_object("Arm", &root);
    world.create_object("Leg", &root);
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"created", [&] { world.create_object("Head", &root); }, true},
        {"renamed", [&] { arm.set_name("Wing"); }, true},
        {"given its own name", [&] { arm.set_name("Wing"); }, false},
        {"reordered", [&] { arm.set_sibling_index(1); }, true},
        {"moved", [&] { arm.set_parent(nullptr); }, true},
        {"switched off", [&] { arm.set_active(false); }, false},
        {"given a component", [&] { arm.add_component<Probe>(); }, false},
        {"marked for destroying", [&] { world.destroy(arm); }, false},
        {"destroyed at the end of the frame", [&] { world.step(1.0f / 60.0f); }, true},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = world.hierarchy_version();
        c.apply();
        EXPECT_EQ(world.hierarchy_version() != before, c.moves) << c.change;
    }
}

} // namespace
} // namespace engine
