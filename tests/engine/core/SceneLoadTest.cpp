/*
 * Checks scene switching against two scenes of the test assets, First and Second, by the order of
 * the lines their components log. A Game starts from First after one frame, with the log already
 * taken; a test then asks for Second and steps until the switch. Keeper survives the switch and
 * can report a load's progress, while Looper's endless routine shows that the old scene really
 * ended. The same switch is checked for immediate and asynchronous loads, with time held running,
 * and with failing loads in between.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "tests/support/LifecycleProbe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using Lines = std::vector<std::string>;

using Probe = support::LifecycleProbe;

// Stays across loads and reports, each frame, the progress of the load the test hands it.
class Keeper : public Behaviour {
public:
    // Empty means no report. Shared with the test, which resets it when the progress lines would
    // get in the way.
    std::shared_ptr<AsyncLoad> watched;
    // Marked as soon as it is created, so it is kept before any later switch can happen.
    void on_create() override { world().keep_across_loads(game_object()); }
    void on_update() override {
        if (watched) log().write("progress " + format_number(watched->progress()));
    }
    static void describe(ClassBuilder<Keeper>&) {}
};

// A routine of the old scene that would go on forever.
class Looper : public Behaviour {
public:
    // Started from on_start, so the first "loop" comes in the scene's first frame and not during
    // the load.
    void on_start() override { start_routine(Loop(), "Loop"); }
    Routine Loop() {
        for (;;) {
            log().write("loop");
            co_await next_frame();
        }
    }
    static void describe(ClassBuilder<Looper>&) {}
};

// A world that has loaded First and run its first frame.
struct Game {
    Game() {
        world.registry().add<Probe>("Probe");
        world.registry().add<Keeper>("Keeper");
        world.registry().add<Looper>("Looper");
        world.scenes().set_assets(SPORTS_TEST_DATA "/engine/assets");
        world.scenes().load_now("First");
        // Takes the lines of the load and of the first frame, so a test's first step shows only
        // what that test caused.
        step();
    }
    Lines step() {
        world.step(1.0f / 60.0f);
        return world.log().take_unread();
    }
    Keeper& keeper() { return world.find_path("/Keeper")->require_component<Keeper>(); }
    // The switch to Second keeps the keeper, ends the old scene with its routine, brings up the new one.
    void expect_switched_to_second() {
        EXPECT_EQ(world.scenes().active_scene(), "Second");
        EXPECT_EQ(world.find_path("/Old"), nullptr);
        EXPECT_NE(world.find_path("/New"), nullptr);
        EXPECT_NE(world.find_path("/Keeper"), nullptr);
        // Loop never returns, so only its owner's end can bring this to zero.
        EXPECT_EQ(world.scheduler().routine_count(), 0u);
    }

    World world;
};

TEST(SceneLoad, LoadNowRunsTheLifecycleOfTheWholeFileInOrder) {
    // Set up by hand because Game's constructor would take the very lines checked here.
    World world;
    world.registry().add<Probe>("Probe");
    world.registry().add<Keeper>("Keeper");
    world.registry().add<Looper>("Looper");
    world.scenes().set_assets(SPORTS_TEST_DATA "/engine/assets");
    world.scenes().load_now("First");
    EXPECT_EQ(world.scenes().active_scene(), "First");
    // All objects are created before any is enabled, and starting waits for the first frame.
    EXPECT_EQ(world.log().take_unread(), (Lines{"keep create", "old create", "keep enable", "old enable"}));
    world.step(1.0f / 60.0f);
    EXPECT_EQ(world.log().take_unread(), (Lines{"keep start", "old start", "loop"}));
}

TEST(SceneLoad, ImmediateLoadSwitchesAtTheEndOfTheFrame) {
    Game game;
    game.world.scenes().load("Second");
    EXPECT_EQ(game.world.scenes().active_scene(), "First");
    // The old scene still gets its whole frame, "loop" included; only then is it disabled and
    // destroyed and the new one created and enabled.
    EXPECT_EQ(game.step(), (Lines{"loop", "old disable", "old destroy", "new create", "new enable"}));
    game.expect_switched_to_second();
    EXPECT_EQ(game.step(), (Lines{"new start"}));
}

TEST(SceneLoad, AsyncProgressRunsToNineTenthsAndTheSwitchEndsThatFrame) {
    for (int frames : {0, 1, 3, 4, 20}) {
        SCOPED_TRACE("async frames " + std::to_string(frames));
        Game game;
        game.world.scenes().set_async_frames(frames);
        const std::shared_ptr<AsyncLoad> op = game.world.scenes().load_async("Second");
        game.keeper().watched = op;
        // With no frames to wait for, the load stands at nine tenths before any step, yet the
        // switch still waits for the end of the next frame.
        EXPECT_FLOAT_EQ(op->progress(), frames == 0 ? 0.9f : 0.0f);

        // With 3 frames the progress after each step is 0.3, then 0.6, and the third step
        // switches. For 0 and 1 this loop does not run and the first step switches.
        for (int k = 1; k < frames; ++k) {
            const float expected = 0.9f * static_cast<float>(k) / static_cast<float>(frames);
            const Lines lines = game.step();
            EXPECT_NEAR(op->progress(), expected, 1e-6f) << "frame " << k;
            EXPECT_LT(op->progress(), 0.9f) << "frame " << k;
            EXPECT_FALSE(op->is_done());
            ASSERT_EQ(game.world.scenes().active_scene(), "First") << "switched early, on frame " << k;
            EXPECT_THAT(lines, testing::Contains("loop"));
        }
        // The keeper's line comes from its update, so progress reaches 0.9 before the scene is
        // torn down in the same frame.
        EXPECT_EQ(game.step(),
                  (Lines{"progress 0.9", "loop", "old disable", "old destroy", "new create", "new enable"}));
        EXPECT_TRUE(op->is_done());
        game.expect_switched_to_second();
        // The keeper outlives the switch and would otherwise log a progress line in the next frame
        // too.
        game.keeper().watched.reset();
        EXPECT_EQ(game.step(), (Lines{"new start"}))
            << "the kept object is neither created nor started again";
    }
}

// A scene on its way out keeps time running whatever asks to freeze it; the next scene may pause.
TEST(SceneLoad, TimeHeldRunningForTheWayOutIsReleasedByTheSwitch) {
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "immediate");
        Game game;
        Time& time = game.world.time();
        time.set_scale(0.0f);
        time.hold_running();
        // Holding overrides the zero already set, and the zero set below, while held, has no
        // effect either.
        EXPECT_FLOAT_EQ(time.scale(), 1.0f);
        if (async) {
            game.world.scenes().set_async_frames(3);
            game.world.scenes().load_async("Second");
        } else {
            game.world.scenes().load("Second");
        }
        time.set_scale(0.0f);
        EXPECT_FLOAT_EQ(time.scale(), 1.0f);
        EXPECT_TRUE(time.is_held_running());
        while (game.world.scenes().active_scene() != "Second")
            game.step();
        EXPECT_FALSE(time.is_held_running());
        // The zero asked for during the hold was not stored up: release leaves time running until
        // the new scene sets its own scale.
        EXPECT_FLOAT_EQ(time.scale(), 1.0f);
        time.set_scale(0.0f);
        EXPECT_FLOAT_EQ(time.scale(), 0.0f);
    }
}

TEST(SceneLoad, MissingSceneIsAnEngineErrorAndChangesNothing) {
    Game game;
    game.world.scenes().set_async_frames(5);
    // Under way while the three loads below fail, so a failure that disturbed the pending switch
    // would show.
    const std::shared_ptr<AsyncLoad> op = game.world.scenes().load_async("Second");
    SceneManager& scenes = game.world.scenes();
    const std::vector<std::pair<const char*, std::function<void()>>> loads = {
        {"load", [&] { scenes.load("Nope"); }},
        {"load_async", [&] { scenes.load_async("Nope"); }},
        {"load_now", [&] { scenes.load_now("Nope"); }},
    };
    for (const auto& [what, load] : loads)
        EXPECT_THAT(load, testing::ThrowsMessage<EngineError>(testing::HasSubstr("no scene named \"Nope\"")))
            << what;
    // Even load_now, which switches at once, has to find the scene before it touches the old one.
    EXPECT_EQ(scenes.active_scene(), "First");
    EXPECT_NE(game.world.find_path("/Old"), nullptr);

    // The load that was under way goes on as if nothing had happened.
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(game.step(), (Lines{"loop"})) << "frame " << k;
    // The fifth frame, the one on which the five-frame load was due from the start.
    game.step();
    EXPECT_TRUE(op->is_done());
    game.expect_switched_to_second();
}

} // namespace
} // namespace engine
