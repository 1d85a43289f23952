/*
 * Drives tweens frame by frame and checks the value written to the object, whether the tween still
 * plays and how often it reported completion. Settings are put on the component first,
 * world.step() then advances it, and the result is read back from the transform, text or image.
 * Later tests reach tweens through the world's player by id or by object, or load them from a JSON
 * scene and start one with a button. Time moves in quarter seconds, so the expected positions
 * follow from counting frames.
 */
#include "engine/ui/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenPlayer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

using engine::GameObject;
using engine::Tween;
using engine::TweenEase;
using engine::TweenKind;
using engine::TweenLoopType;
using engine::Vec3;
using engine::Vec4;

// Frames of a quarter second keep every expected position exact in binary.
constexpr float kFrame = 0.25f;

class TweenTest : public ::testing::Test {
protected:
    engine::World world;
    // Keyed by the tween's address, so tweens are counted apart even when they share an object or
    // an id. Reading a tween that has not completed yet inserts a zero.
    std::map<const Tween*, int> completions;

    // Moves x from 0 to 10 over `duration`, counting completions.
    Tween& slide(GameObject& o, const std::string& id = "", float duration = 1.0f) {
        Tween* t = o.add_component<Tween>();
        t->id = id;
        t->kind = TweenKind::Position;
        t->from = {0, 0, 0, 0};
        t->to = {10, 0, 0, 0};
        t->duration = duration;
        t->on_complete.add_listener([this, t] { ++completions[t]; });
        return *t;
    }
    static float x(const GameObject& o) { return o.transform().local_position().x; }
    // Turns seconds into whole frames, so 0.75 makes three steps. A time that is no multiple of a
    // quarter second is rounded to the nearest frame: 0.1 would make none.
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            world.step(kFrame);
    }
};

TEST_F(TweenTest, PlaysOnceThroughTheMiddleToTheEndAndCompletesOnce) {
    GameObject& o = world.create_object("Mover");
    Tween& t = slide(o);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(o), 5.0f);
    EXPECT_FLOAT_EQ(t.progress(), 0.5f);
    EXPECT_TRUE(t.is_playing());
    EXPECT_EQ(completions[&t], 0);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(o), 10.0f);
    EXPECT_FALSE(t.is_playing());
    EXPECT_EQ(completions[&t], 1);
    run(1.0f);
    EXPECT_FLOAT_EQ(x(o), 10.0f);
    EXPECT_EQ(completions[&t], 1);
}

TEST_F(TweenTest, DelayHoldsTheStartValue) {
    GameObject& o = world.create_object("Mover");
    o.transform().set_local_position({99, 0, 0});
    Tween& t = slide(o);
    t.from = {2, 0, 0, 0};
    t.delay = 0.5f;
    // The first step replaces 99 with the start value although the delay is still running. At 0.5
    // s the delay is used up but no playing time has passed, so x stays at 2 until the third
    // frame.
    run(0.25f);
    EXPECT_FLOAT_EQ(x(o), 2.0f);
    run(0.25f);
    EXPECT_FLOAT_EQ(x(o), 2.0f);
    EXPECT_TRUE(t.is_playing());
    run(0.25f);
    EXPECT_FLOAT_EQ(x(o), 4.0f); // a quarter of the way from 2 to 10
}

TEST_F(TweenTest, LoopsRepeatOrTurnBack) {
    // Completion is counted once for the whole run, not per loop, and -1 loops does not complete.
    // In the yoyo cases the leg number decides the direction: after 11.25 s eleven legs are done,
    // leg 11 counted from 0 is odd and runs back, so x is 10 - 2.5 = 7.5. The 5 s case runs past
    // its three legs and must stay where the third one ended.
    const struct {
        const char* name;
        int loops;
        TweenLoopType type;
        float seconds;
        float x;
        int completions;
        bool playing;
    } cases[] = {
        {"second loop starts over", 2, TweenLoopType::Restart, 1.25f, 2.5f, 0, true},
        {"two loops end at the end", 2, TweenLoopType::Restart, 2.0f, 10.0f, 1, false},
        {"yoyo runs back", 2, TweenLoopType::Yoyo, 1.25f, 7.5f, 0, true},
        {"two yoyo legs end at the start", 2, TweenLoopType::Yoyo, 2.0f, 0.0f, 1, false},
        {"three yoyo legs end at the end", 3, TweenLoopType::Yoyo, 5.0f, 10.0f, 1, false},
        {"endless restart", -1, TweenLoopType::Restart, 10.25f, 2.5f, 0, true},
        {"endless yoyo on an odd leg", -1, TweenLoopType::Yoyo, 11.25f, 7.5f, 0, true},
        {"endless yoyo on an even leg", -1, TweenLoopType::Yoyo, 10.25f, 2.5f, 0, true},
    };
    for (const auto& c : cases) {
        engine::World w;
        GameObject& o = w.create_object("Mover");
        Tween* t = o.add_component<Tween>();
        // Kind, start value and duration are left at their defaults; the expected positions hold
        // only for a position tween from 0 lasting one second.
        t->to = {10, 0, 0, 0};
        t->loops = c.loops;
        t->loop_type = c.type;
        int done = 0;
        t->on_complete.add_listener([&] { ++done; });
        for (int i = 0; i < static_cast<int>(std::lround(c.seconds / kFrame)); ++i)
            w.step(kFrame);
        EXPECT_FLOAT_EQ(x(o), c.x) << c.name;
        EXPECT_EQ(done, c.completions) << c.name;
        EXPECT_EQ(t->is_playing(), c.playing) << c.name;
    }
}

// Zero, negative and NaN durations all finish in one step. An endless tween of zero length does
// too, since its loops have no length to advance through.
TEST_F(TweenTest, NoDurationFinishesAtTheNextUpdate) {
    const struct {
        float duration;
        int loops;
        TweenLoopType type;
        float end_x;
    } cases[] = {
        {0.0f, 1, TweenLoopType::Restart, 10.0f},
        {-1.0f, 1, TweenLoopType::Restart, 10.0f},
        {0.0f, -1, TweenLoopType::Restart, 10.0f},
        {0.0f, 2, TweenLoopType::Yoyo, 3.0f}, // a yoyo's second leg ends where it began
        {std::nanf(""), 1, TweenLoopType::Restart, 10.0f},
    };
    for (const auto& c : cases) {
        engine::World w;
        GameObject& o = w.create_object("Mover");
        Tween* t = o.add_component<Tween>();
        t->from = {3, 0, 0, 0};
        t->to = {10, 0, 0, 0};
        t->duration = c.duration;
        t->loops = c.loops;
        t->loop_type = c.type;
        int done = 0;
        t->on_complete.add_listener([&] { ++done; });
        const std::string label =
            "duration " + std::to_string(c.duration) + " loops " + std::to_string(c.loops);
        w.step(kFrame);
        EXPECT_FLOAT_EQ(x(o), c.end_x) << label;
        EXPECT_EQ(done, 1) << label;
        w.step(kFrame);
        EXPECT_EQ(done, 1) << label;
        EXPECT_FALSE(t->is_playing()) << label;
        EXPECT_FALSE(std::isnan(t->progress())) << label;
        EXPECT_FALSE(std::isnan(t->elapsed())) << label;
    }
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    GameObject& o = world.create_object("Mover");
    Tween& t = slide(o);
    run(0.5f);
    t.pause();
    // Paused time is not added to the tween's own: the second spent here leaves it at 0.5 s, so a
    // quarter second after play() x is 7.5.
    run(1.0f);
    EXPECT_FLOAT_EQ(x(o), 5.0f);
    EXPECT_FALSE(t.is_playing());
    t.play();
    run(0.25f);
    EXPECT_FLOAT_EQ(x(o), 7.5f);
}

TEST_F(TweenTest, SetDurationKeepsTheProgress) {
    GameObject& o = world.create_object("Mover");
    Tween& t = slide(o);
    run(0.5f);
    // Elapsed time is rescaled with the duration, from 0.5 of 1 s to 1 of 2 s, so the object does
    // not jump. Half a second more gives 1.5 / 2 = 0.75 of the way.
    t.set_duration(2.0f);
    EXPECT_FLOAT_EQ(t.progress(), 0.5f);
    EXPECT_FLOAT_EQ(t.elapsed(), 1.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(o), 7.5f);
    t.set_duration(0.0f);
    run(0.25f);
    EXPECT_FLOAT_EQ(x(o), 10.0f);
    EXPECT_EQ(completions[&t], 1);
}

TEST_F(TweenTest, PlayBackwardsReturnsToTheStartAndStops) {
    GameObject& o = world.create_object("Mover");
    Tween& t = slide(o);
    run(0.75f);
    t.play_backwards();
    run(0.5f);
    EXPECT_FLOAT_EQ(x(o), 2.5f);
    EXPECT_TRUE(t.is_playing());
    run(0.25f);
    EXPECT_FLOAT_EQ(x(o), 0.0f);
    EXPECT_FALSE(t.is_playing());
    // Reaching the start in reverse counts as a completion too; the forward run was turned round
    // at 0.75 s and had none.
    EXPECT_EQ(completions[&t], 1);
    // Already at the start: nothing to run, so no second completion.
    t.play_backwards();
    run(1.0f);
    EXPECT_FLOAT_EQ(x(o), 0.0f);
    EXPECT_EQ(completions[&t], 1);
}

TEST_F(TweenTest, PlayBackwardsRunsBackThroughEveryLoop) {
    GameObject& o = world.create_object("Mover");
    Tween& t = slide(o);
    t.loops = 2;
    t.loop_type = TweenLoopType::Yoyo;
    run(2.0f);
    ASSERT_EQ(completions[&t], 1);
    // Two legs have left x at 0 with 2 s played. Running back 0.75 s lands at 1.25 s, a quarter
    // into the second leg, where x is 10 - 2.5 = 7.5; another 1.25 s unwinds the rest and brings
    // the loop count to 0.
    t.play_backwards();
    run(0.75f); // back up the second leg, towards the end value
    EXPECT_FLOAT_EQ(x(o), 7.5f);
    run(1.25f);
    EXPECT_FLOAT_EQ(x(o), 0.0f);
    EXPECT_EQ(t.completed_loops(), 0);
    EXPECT_EQ(completions[&t], 2);
}

TEST_F(TweenTest, EndlessTweenPlaysBackThroughItsCurrentLoopOnly) {
    GameObject& o = world.create_object("Mover");
    Tween& t = slide(o);
    t.loops = -1;
    run(10.5f);
    // At 10.5 s the tween is halfway through its eleventh loop. Reversing takes it back half a
    // second to that loop's start and stops there, instead of unwinding the ten loops before it.
    t.play_backwards();
    run(0.25f);
    EXPECT_FLOAT_EQ(x(o), 2.5f);
    run(0.25f);
    EXPECT_FLOAT_EQ(x(o), 0.0f);
    EXPECT_FALSE(t.is_playing());
    EXPECT_EQ(completions[&t], 1);
}

TEST_F(TweenTest, RestartGoesBackAtOnceAndHonoursTheDelay) {
    GameObject& o = world.create_object("Mover");
    Tween& t = slide(o);
    t.delay = 0.25f;
    run(2.0f);
    ASSERT_EQ(completions[&t], 1);
    // restart() writes the start value at once, before a step runs, and makes the delay count
    // again: of the 0.75 s that follow, 0.25 is waiting and 0.5 moves x to 5.
    t.restart();
    EXPECT_FLOAT_EQ(x(o), 0.0f);
    run(0.25f);
    EXPECT_FLOAT_EQ(x(o), 0.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(o), 5.0f);
}

TEST_F(TweenTest, CompleteJumpsToTheEndOnce) {
    GameObject& o = world.create_object("Mover");
    Tween& t = slide(o);
    run(0.25f);
    t.complete();
    EXPECT_FLOAT_EQ(x(o), 10.0f);
    EXPECT_FALSE(t.is_playing());
    // On a finished tween neither call does anything more: there is no second completion, and
    // play() does not start it over.
    t.complete();
    t.play();
    run(0.5f);
    EXPECT_EQ(completions[&t], 1);
}

// A listener that restarts its own tween is how a designer builds a manual loop.
TEST_F(TweenTest, ListenerMayRestartTheTweenThatCompleted) {
    GameObject& o = world.create_object("Mover");
    Tween& t = slide(o);
    // Completion comes in the fourth frame, and the restart made inside the listener has to
    // survive the rest of that update, or is_playing() would be false below. Frames five and six
    // then bring x to 5.
    t.on_complete.add_listener([&t] { t.restart(); });
    run(1.5f);
    EXPECT_EQ(completions[&t], 1);
    EXPECT_TRUE(t.is_playing());
    EXPECT_FLOAT_EQ(x(o), 5.0f);
}

TEST_F(TweenTest, WithoutAutoplayItWaitsForPlay) {
    GameObject& o = world.create_object("Mover");
    o.transform().set_local_position({99, 0, 0});
    Tween& t = slide(o);
    t.autoplay = false;
    t.delay = 0.25f;
    run(1.0f);
    EXPECT_FLOAT_EQ(x(o), 99.0f);
    t.play(); // the first play starts from the start, delay included
    EXPECT_FLOAT_EQ(x(o), 0.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(o), 2.5f);
}

TEST_F(TweenTest, ScaledTweenStandsStillWhenTimeStopsAndUnscaledRunsOn) {
    GameObject& game = world.create_object("Game");
    GameObject& menu = world.create_object("Menu");
    Tween& scaled = slide(game);
    Tween& unscaled = slide(menu);
    unscaled.unscaled = true;
    // With the scale at 0 the scaled tween gets no time yet still counts as playing. At 0.5 the
    // next half second is worth a quarter to it, so x is 2.5, while the unscaled one has had its
    // full second and is at the end.
    world.time().set_scale(0.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(game), 0.0f);
    EXPECT_TRUE(scaled.is_playing());
    EXPECT_FLOAT_EQ(x(menu), 5.0f);
    world.time().set_scale(0.5f);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(game), 2.5f);
    EXPECT_FLOAT_EQ(x(menu), 10.0f);
}

TEST_F(TweenTest, EachKindDrivesItsProperty) {
    using Read = Vec4 (*)(const GameObject&);
    // `text` and `image` choose the component a colour tween finds to write to. `halfway` is the
    // value after two of the four frames, such as (1 + 3) / 2 = 2 for scale x.
    const struct {
        const char* name;
        TweenKind kind;
        bool text, image;
        Read read;
        Vec4 halfway;
    } cases[] = {
        {"scale",
         TweenKind::Scale,
         false,
         false,
         [](const GameObject& o) { return Vec4(o.transform().local_scale(), 0); },
         {2, 3, 4, 0}},
        {"rotation",
         TweenKind::Rotation,
         false,
         false,
         [](const GameObject& o) { return Vec4(o.transform().local_euler_angles(), 0); },
         {0, 45, 0, 0}},
        {"text colour",
         TweenKind::Color,
         true,
         false,
         [](const GameObject& o) { return o.get_component<engine::Text>()->color; },
         {0.5f, 0, 0.5f, 0.5f}},
        {"image colour",
         TweenKind::Color,
         false,
         true,
         [](const GameObject& o) { return o.get_component<engine::Image>()->color; },
         {0.5f, 0, 0.5f, 0.5f}},
    };
    // Paired with `cases` by index, so a new case needs an entry at the same place in both arrays.
    const Vec4 from[] = {{1, 1, 1, 0}, {0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    const Vec4 to[] = {{3, 5, 7, 0}, {0, 90, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        engine::World w;
        GameObject& o = w.create_object("Target");
        Tween* t = o.add_component<Tween>();
        // The tween is added before the text or image it colours, so it has to look for its target
        // later than at its own creation.
        if (c.text) o.add_component<engine::Text>();
        if (c.image) o.add_component<engine::Image>();
        t->kind = c.kind;
        t->from = from[i];
        t->to = to[i];
        w.step(kFrame);
        w.step(kFrame);
        const Vec4 got = c.read(o);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.halfway[k], 1e-4f) << c.name << " component " << k;
        EXPECT_TRUE(w.log().lines().empty()) << c.name;
    }
}

TEST_F(TweenTest, ColourTweenWithNothingToColourIsReportedOnce) {
    GameObject& o = world.create_object("Bare");
    Tween& t = slide(o);
    t.kind = TweenKind::Color;
    run(1.0f);
    // Four frames have run, yet there is one line: the lack of a target is noticed at start,
    // reported with the object's path, and the tween is stopped instead of failing again each
    // frame.
    ASSERT_EQ(world.log().lines().size(), 1u);
    EXPECT_NE(world.log().lines()[0].find("/Bare Tween.on_start"), std::string::npos)
        << world.log().lines()[0];
    EXPECT_FALSE(t.is_playing());
}

TEST(TweenEaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (auto e : {TweenEase::Linear, TweenEase::InOutQuad, TweenEase::OutBack, TweenEase::InQuad,
                   TweenEase::OutQuad}) {
        EXPECT_FLOAT_EQ(engine::eased(e, 0.0f), 0.0f) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(engine::eased(e, 1.0f), 1.0f) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(engine::eased(e, 2.0f), 1.0f) << "past the end clamps, " << static_cast<int>(e);
    }
    EXPECT_FLOAT_EQ(engine::eased(TweenEase::InOutQuad, 0.5f), 0.5f);
    EXPECT_LT(engine::eased(TweenEase::InOutQuad, 0.25f), 0.25f);
    EXPECT_GT(engine::eased(TweenEase::OutBack, 0.8f), 1.0f); // the overshoot
}

// Two ids, one tween of each on active objects and one "pulse" under an inactive parent.
class TweenPlayerTest : public TweenTest {
protected:
    GameObject& a = world.create_object("A");
    GameObject& hidden_parent = world.create_object("HiddenParent");
    GameObject& b = world.create_object("B", &hidden_parent);
    GameObject& c = world.create_object("C");
    Tween& pulse_a = slide(a, "pulse");
    Tween& pulse_b = slide(b, "pulse");
    Tween& slide_c = slide(c, "slide");

    // Runs all three tweens to their end, x at 10 and stopped, so that whatever moves afterwards
    // was reached by the call under test. The parent is still active here, or B's tween would not
    // get there.
    void SetUp() override { run(1.0f); }
};

TEST_F(TweenPlayerTest, RestartByIdReachesOnlyThatIdActiveOrNot) {
    hidden_parent.set_active(false);
    // The count returned includes the tween under the inactive parent. That one is set to its
    // start value at once but gets no time until the parent is active again, so it then needs its
    // own half second to reach 5.
    EXPECT_EQ(world.tweens().restart("pulse"), 2u);
    EXPECT_FLOAT_EQ(x(a), 0.0f);
    EXPECT_FLOAT_EQ(x(b), 0.0f);
    EXPECT_FLOAT_EQ(x(c), 10.0f);
    EXPECT_FALSE(slide_c.is_playing());
    run(0.5f);
    EXPECT_FLOAT_EQ(x(a), 5.0f);
    EXPECT_FLOAT_EQ(x(b), 0.0f); // inactive: waits
    hidden_parent.set_active(true);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(b), 5.0f);
    EXPECT_EQ(world.tweens().restart("nobody"), 0u);
    EXPECT_THROW(world.tweens().restart(""), engine::EngineError);
}

TEST_F(TweenPlayerTest, PlayBackwardsById) {
    EXPECT_EQ(world.tweens().play_backwards("slide"), 1u);
    run(0.25f);
    EXPECT_FLOAT_EQ(x(c), 7.5f);
    EXPECT_FLOAT_EQ(x(a), 10.0f);
    EXPECT_FALSE(pulse_a.is_playing());
}

TEST_F(TweenPlayerTest, ObjectFormsReachOnlyThatObjectsOwnTweens) {
    // A child's tween is not its parent's: the per-object calls leave it alone.
    GameObject& child = world.create_object("Child", &a);
    Tween& child_tween = slide(child, "pulse");
    run(1.0f);
    EXPECT_EQ(world.tweens().restart(a), 1u);
    EXPECT_FLOAT_EQ(x(a), 0.0f);
    EXPECT_FLOAT_EQ(x(b), 10.0f);
    EXPECT_FLOAT_EQ(x(child), 10.0f);
    EXPECT_FALSE(child_tween.is_playing());
    run(0.5f);
    EXPECT_EQ(world.tweens().pause(a), 1u);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(a), 5.0f);
    EXPECT_EQ(world.tweens().set_duration(a, 2.0f), 1u);
    EXPECT_EQ(world.tweens().play(a), 1u);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(a), 7.5f);
    EXPECT_EQ(world.tweens().restart("pulse"), 3u);
    EXPECT_FLOAT_EQ(x(b), 0.0f);
    EXPECT_FLOAT_EQ(x(child), 0.0f);
}

TEST_F(TweenPlayerTest, ObjectFormsFilterById) {
    // A now carries two tweens, so the id decides which one a call on the object reaches.
    // Restarting one and reversing the other lets half a second bring the scale up to 1.5 and x
    // down to 5.
    Tween& grow = *a.add_component<Tween>();
    grow.id = "grow";
    grow.kind = TweenKind::Scale;
    grow.from = {1, 1, 1, 0};
    grow.to = {2, 2, 2, 0};
    run(1.0f);
    EXPECT_EQ(world.tweens().restart(a, "grow"), 1u);
    EXPECT_FLOAT_EQ(a.transform().local_scale().x, 1.0f);
    EXPECT_FLOAT_EQ(x(a), 10.0f);
    EXPECT_FALSE(pulse_a.is_playing());
    EXPECT_EQ(world.tweens().play_backwards(a, "pulse"), 1u);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(a), 5.0f);
    EXPECT_FLOAT_EQ(a.transform().local_scale().x, 1.5f);
    EXPECT_EQ(world.tweens().restart(c, "pulse"), 0u);
}

TEST_F(TweenPlayerTest, DestroyedObjectsAreNotReached) {
    world.destroy(a);
    world.step(kFrame);
    EXPECT_EQ(world.tweens().restart("pulse"), 1u);
}

// Scene fields by their file names, and a button in the scene restarting a tween by operation.
TEST(TweenSceneTest, ButtonInTheSceneRestartsATween) {
    engine::World world;
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Panel", "components": [
            {"type": "Image"},
            {"type": "Tween", "id": "fade", "kind": 3, "from": [0, 0, 0, 0], "to": [1, 1, 1, 1],
             "duration": 0.5, "delay": 0, "loops": 1, "loop_type": 0, "ease": 0, "autoplay": false,
             "unscaled": true}]},
        {"name": "Go", "components": [
            {"type": "Button", "on_click": [{"target": "/Panel", "component": "Tween", "op": "Restart"}]}]}
    ]})");
    engine::SceneBuilder builder(world.registry(), world.scenes().templates(), "test.json");
    auto roots = builder.build_scene(doc);
    ASSERT_TRUE(builder.errors().empty()) << builder.errors().front();
    world.attach_roots(std::move(roots));
    auto* image = world.find_path("/Panel")->get_component<engine::Image>();
    world.step(kFrame);
    EXPECT_EQ(image->color, Vec4(1, 1, 1, 1)); // no autoplay: untouched
    // With time stopped, the fade can run after the click only because the scene marks it as
    // unscaled. One frame is 0.25 of its 0.5 s, so every channel is halfway at 0.5.
    world.time().set_scale(0.0f);
    ASSERT_TRUE(world.find_path("/Go")->get_component<engine::Button>()->click());
    world.step(kFrame);
    EXPECT_EQ(image->color, Vec4(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(TweenSceneTest, OutOfRangeEnumerationsAreRefusedAtLoad) {
    // Both ends of the range are tried for kind: 3 loads in the test above, while 4 and -1 do not.
    // The builder collects the fault in errors() instead of throwing, and the message has to name
    // the field.
    const struct {
        const char* field;
        int value;
    } cases[] = {{"kind", 4}, {"kind", -1}, {"loop_type", 2}, {"ease", 99}};
    for (const auto& c : cases) {
        engine::World world;
        nlohmann::json doc = {
            {"objects", {{{"name", "T"}, {"components", {{{"type", "Tween"}, {c.field, c.value}}}}}}}};
        engine::SceneBuilder builder(world.registry(), world.scenes().templates(), "test.json");
        builder.build_scene(doc);
        ASSERT_EQ(builder.errors().size(), 1u) << c.field << " " << c.value;
        EXPECT_NE(builder.errors()[0].find(c.field), std::string::npos) << builder.errors()[0];
    }
}

} // namespace
