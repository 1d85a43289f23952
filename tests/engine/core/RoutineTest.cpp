/*
 * Checks, frame by frame, when routines and delayed calls run, by stepping a World in sixtieths of
 * a second and comparing the lines they log. Walker supplies the routines; the fixture makes one,
 * steps the world and takes the unread lines after each step. A routine runs inside start_routine
 * up to its first wait, and later steps resume it. The tests cover scaled and unscaled waits, the
 * end of an owner, routines started by routines, exceptions, starts by name and delayed calls, and
 * often finish by checking that the scheduler holds nothing more.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Lines = std::vector<std::string>;
using testing::HasSubstr;
using testing::ThrowsMessage;

// A sixtieth has no exact binary form, so sixty of them need not add up to exactly one second; the
// waits must still end on the expected frame.
constexpr float kFrame = 1.0f / 60.0f;

// Its routines and operations write to the world's log; each touches `this` after every wait, so a
// resume after the owner is gone is a use after free the sanitizer sees.
class Walker : public Behaviour {
public:
    bool kick = false;

    void on_update() override {
        if (!kick) return;
        // Lowered before the start, so one kick gives one routine however many updates follow.
        kick = false;
        log().write("update begins");
        start_routine(Frames(), "Frames");
        log().write("update ends");
    }
    Routine Wait_One() {
        log().write("wait begins");
        co_await wait_seconds(1.0f);
        log().write("wait ends");
    }
    Routine Wait_One_Unscaled() {
        log().write("wait begins");
        co_await wait_seconds_unscaled(1.0f);
        log().write("unscaled wait ends");
    }
    Routine Frames() {
        const std::string prefix = "frame ";
        // Has no end of its own: it stops only when its owner goes. The prefix lives in the
        // coroutine's frame and must survive each wait.
        for (int i = 0;; ++i) {
            log().write(prefix + std::to_string(i));
            co_await next_frame();
        }
    }
    Routine Count_Down(int from) {
        // Lifts off `from` frames after its start: Count_Down(2) logs "count 2" at once, "count 1"
        // a frame later and "liftoff" the frame after. With 0 it lifts off at once.
        for (int i = from; i > 0; --i) {
            log().write("count " + std::to_string(i));
            co_await next_frame();
        }
        log().write("liftoff");
    }
    // Starts routines from inside a routine, enough of them that the scheduler's list must grow.
    Routine Brood(int per_round) {
        for (int round = 0; round < 3; ++round) {
            // From the second round on, these starts happen while the scheduler is itself resuming
            // Brood, so its list changes in the middle of its own work.
            for (int i = 0; i < per_round; ++i)
                start_routine(Count_Down(1), "Count_Down");
            log().write("round " + std::to_string(round));
            co_await next_frame();
        }
    }
    Routine Fuse() {
        // The wait comes first so that the throw happens in a later step, under the scheduler, and
        // not in the caller of start_routine.
        co_await next_frame();
        log().write("fuse lit");
        throw std::runtime_error("boom");
    }
    void Ping() { log().write("ping"); }
    // Only what the tests reach by name is described: Ping for the delayed calls, Count_Down for a
    // start by name. The other routines are handed over as coroutines and need no entry.
    static void describe(ClassBuilder<Walker>& c) {
        c.operation("Ping", &Walker::Ping);
        c.routine("Count_Down", &Walker::Count_Down);
    }
};

class RoutineTest : public testing::Test {
protected:
    RoutineTest() {
        world.registry().add<Walker>("Walker");
        walker = world.create_object("Walker").add_component<Walker>();
    }
    // Also returns lines logged before the step and not yet taken, such as those of a routine just
    // started. Take them first where a test wants one frame alone.
    Lines step(float dt = kFrame) {
        world.step(dt);
        return world.log().take_unread();
    }
    // The frames, counted from 1, in which `line` was logged.
    std::vector<int> frames_logging(const std::string& line, int frames) {
        // Always steps all `frames` frames, even after a match, so a later call goes on from where
        // this one stopped while counting from 1 again. A line logged twice in one frame lists
        // that frame twice.
        std::vector<int> out;
        for (int i = 1; i <= frames; ++i)
            for (const auto& l : step())
                if (l == line) out.push_back(i);
        return out;
    }

    World world;
    // Owned by the world through its object; not to be used once that object has been destroyed.
    Walker* walker = nullptr;
};

TEST_F(RoutineTest, StartingRunsToTheFirstWaitInTheCallersFrameAndNextFrameWaitsOneFrame) {
    walker->kick = true;
    // The routine's first line falls between the two of the update that started it. Its wait, made
    // during this step, is not served in the same step, or "frame 1" would be here too.
    EXPECT_EQ(step(), (Lines{"update begins", "frame 0", "update ends"}));
    EXPECT_EQ(step(), (Lines{"frame 1"}));
    EXPECT_EQ(step(), (Lines{"frame 2"}));
}

TEST_F(RoutineTest, WaitOfOneSecondAtSixtyFramesASecondResumesOnTheSixtiethFrame) {
    // Later starts carry more accumulated clock, which is where a rounding fault would show.
    for (int frames_before : {0, 7, 600}) {
        World w;
        w.registry().add<Walker>("Walker");
        Walker* wk = w.create_object("Walker").add_component<Walker>();
        for (int i = 0; i < frames_before; ++i)
            w.step(kFrame);
        wk->start_routine(wk->Wait_One(), "Wait_One");
        ASSERT_TRUE(w.log().contains("wait begins"));
        int resumed_on = 0;
        // Goes one frame past the expected one, so a late resume shows as 61 and 0 means none was
        // seen.
        for (int i = 1; i <= 61 && !resumed_on; ++i) {
            w.step(kFrame);
            if (w.log().contains("wait ends")) resumed_on = i;
        }
        EXPECT_EQ(resumed_on, 60) << "started after " << frames_before << " frames";
    }
}

TEST_F(RoutineTest, ScaledWaitStandsStillAtTimeScaleZeroAndGoesOnAfter) {
    walker->start_routine(walker->Wait_One(), "Wait_One");
    for (int i = 0; i < 30; ++i)
        step();
    world.time().set_scale(0.0f);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(step(), Lines{}) << "paused frame " << i;
    world.time().set_scale(1.0f);
    // Thirty of the sixty frames passed before the pause and the 300 paused ones added nothing, so
    // thirty remain.
    EXPECT_EQ(frames_logging("wait ends", 40), (std::vector<int>{30}));
}

// A scale set while waiting, as a pause or a panel would: the scaled wait follows it, the unscaled
// one keeps to its second of frames.
TEST_F(RoutineTest, UnscaledWaitEndsAfterItsFramesWhateverTheScaleWhileTheScaledWaitFollowsIt) {
    const struct {
        float scale;
        std::vector<int> frames; // in which "wait ends" then "unscaled wait ends" were logged
    } cases[] = {{1.0f, {60, 60}}, {0.0f, {60}}, {0.5f, {60, 120}}, {2.0f, {30, 60}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        World w;
        w.registry().add<Walker>("Walker");
        Walker* wk = w.create_object("Walker").add_component<Walker>();
        wk->start_routine(wk->Wait_One(), "Wait_One");
        wk->start_routine(wk->Wait_One_Unscaled(), "Wait_One_Unscaled");
        w.log().take_unread();
        w.time().set_scale(c.scale);
        std::vector<int> ended;
        for (int i = 1; i <= 200; ++i) {
            w.step(kFrame);
            // The search text is part of both lines, so `ended` gathers the frames of both waits
            // in the order they end. At scale 0.5 the unscaled wait ends on 60 and the scaled one
            // on 120; at 0 the scaled one never ends, leaving a single 60.
            for (const auto& line : w.log().take_unread())
                if (line.find("wait ends") != std::string::npos) ended.push_back(i);
        }
        EXPECT_EQ(ended, c.frames);
    }
}

TEST_F(RoutineTest, RoutineEndsWithItsOwnerOrItsOwnersParent) {
    GameObject& parent = world.create_object("Parent");
    Walker* child = world.create_object("Child", &parent).add_component<Walker>();
    walker->start_routine(walker->Frames(), "Frames");
    child->start_routine(child->Count_Down(100), "Count_Down");
    // Takes the lines of the starts and of the first frame, so the next step should show "frame 2"
    // and "count 98" alone.
    step();
    world.destroy(walker->game_object());
    world.destroy(parent);
    EXPECT_EQ(step(), (Lines{"frame 2", "count 98"})) << "destroying is deferred to the end of the frame";
    EXPECT_EQ(world.scheduler().routine_count(), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(step(), Lines{});
}

TEST_F(RoutineTest, RoutinesStartedFromARunningRoutineAllRun) {
    walker->start_routine(walker->Brood(100), "Brood");
    // Entry 0 is what Brood logged inside start_routine, before any step.
    std::vector<Lines> frames{world.log().take_unread()};
    for (int i = 0; i < 3; ++i)
        frames.push_back(step());
    const auto count = [](const Lines& lines, const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    };
    // Each round's brood counts in the frame it is started and lifts off in the next.
    const std::vector<std::array<long, 3>> expected = {
        {1, 100, 0}, {1, 100, 100}, {1, 100, 100}, {0, 0, 100}};
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // A frame holds at most one round line, so the sum is 1 while Brood still starts routines
        // and 0 on the last frame, when it only runs out.
        const long rounds =
            count(frames[f], "round 0") + count(frames[f], "round 1") + count(frames[f], "round 2");
        EXPECT_EQ((std::array<long, 3>{rounds, count(frames[f], "count 1"), count(frames[f], "liftoff")}),
                  expected[f])
            << "frame " << f;
    }
    step();
    EXPECT_EQ(world.scheduler().routine_count(), 0u);
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedByTheGuardAndEnds) {
    walker->start_routine(walker->Fuse(), "Fuse");
    // The guard names the object's path, the class, the label given to start_routine and the
    // exception's text. The exception does not leave step(), and the routine is dropped.
    EXPECT_EQ(step(), (Lines{"fuse lit", "error: /Walker Walker.Fuse: boom"}));
    EXPECT_EQ(world.scheduler().routine_count(), 0u);
    EXPECT_EQ(step(), Lines{});
}

TEST_F(RoutineTest, RoutineStartedByNameTakesItsArgument) {
    walker->start_routine("Count_Down", Value{2});
    // Read without a step: a start by name also runs to the first wait at once.
    EXPECT_EQ(world.log().take_unread(), (Lines{"count 2"}));
    EXPECT_EQ(step(), (Lines{"count 1"}));
    EXPECT_EQ(step(), (Lines{"liftoff"}));
    EXPECT_EQ(world.scheduler().routine_count(), 0u);

    EXPECT_THAT([&] { walker->start_routine("Count_Down", Value{std::string("two")}); },
                ThrowsMessage<EngineError>(HasSubstr("expected an integer")));
    EXPECT_THAT([&] { walker->start_routine("Count_Up", Value{2}); },
                ThrowsMessage<EngineError>(HasSubstr("no routine \"Count_Up\" on Walker")));
    // Neither refused start left a routine behind.
    EXPECT_EQ(world.scheduler().routine_count(), 0u);
}

TEST_F(RoutineTest, DelayedCallRunsOnceAfterItsDelayInScaledTime) {
    walker->invoke("Ping", 0.5f);
    // Half a second is 30 frames; watching 200 shows that it does not come again.
    EXPECT_EQ(frames_logging("ping", 200), (std::vector<int>{30}));

    walker->invoke("Ping", 0.5f);
    world.time().set_scale(0.0f);
    EXPECT_EQ(frames_logging("ping", 100), std::vector<int>{});
    world.time().set_scale(1.0f);
    EXPECT_EQ(frames_logging("ping", 100), (std::vector<int>{30}));
    EXPECT_EQ(world.scheduler().delayed_call_count(), 0u);
}

TEST_F(RoutineTest, RepeatingCallRunsEveryPeriodWhileTheOwnerExists) {
    walker->invoke_repeating("Ping", 0.5f, 1.0f);
    // First after 30 frames, then each 60: 30, 90, 150. The next is due on 210, past this window.
    EXPECT_EQ(frames_logging("ping", 200), (std::vector<int>{30, 90, 150}));

    // Only the owner's end stops it: deactivating does not.
    walker->game_object().set_active(false);
    // 200 frames have passed, so the call due on 210 falls on the tenth of these.
    EXPECT_EQ(frames_logging("ping", 60), (std::vector<int>{10}));
    world.destroy(walker->game_object());
    // The next call was due ten frames on, but the owner goes at the end of the first.
    EXPECT_EQ(frames_logging("ping", 200), std::vector<int>{});
    EXPECT_EQ(world.scheduler().delayed_call_count(), 0u);
}

TEST_F(RoutineTest, DelayedCallOfAnUnknownOperationIsAnEngineError) {
    // The name is looked up when the call is asked for, not when it falls due, so the mistake
    // surfaces at the caller and nothing is queued.
    EXPECT_THAT([&] { walker->invoke("Pong", 0.5f); },
                ThrowsMessage<EngineError>(HasSubstr("no operation \"Pong\" on Walker")));
    EXPECT_THAT([&] { walker->invoke_repeating("Pong", 0.5f, 1.0f); },
                ThrowsMessage<EngineError>(HasSubstr("Pong")));
    EXPECT_EQ(world.scheduler().delayed_call_count(), 0u);
}

} // namespace
} // namespace engine
