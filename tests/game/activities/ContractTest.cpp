/*
 * Checks the rules in game::contract that decide an activity's outcome, award stars, run an ending
 * and show a tutorial once. The decision and star rules are tested as plain functions over tables.
 * The timed rules run through Drill: a test sets its counters and resolve_this_frame, the next
 * update decides and may start an ending routine, and the fixture's listeners record the frames of
 * the fades and the stars seen by the final events.
 */
#include "engine/core/ClassBuilder.h"
#include "engine/store/Store.h"
#include "game/activities/ActivityContract.h"
#include "tests/game/GameFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using game::contract::Outcome;

// A small activity wired to the contract the way the real ones are: its decision runs in the frame an
// attempt is resolved, the success ending fades first and then writes the stars, and it has a
// one-time tutorial with a counter it marks itself.
class Drill : public engine::Behaviour {
public:
    engine::Event OnComplete, OnFailed, FadeDelay;
    int Balls_Remaining = 0;
    int Goals_Required = 0;
    int Goals = 0;
    int tutorail = 0;
    engine::Ref<engine::GameObject> tutorail_Panel;
    // Raised by a test and lowered by the next on_update(), so one request leads to one decision,
    // taken inside the frame's update.
    bool resolve_this_frame = false;

    // start_ending() returns false when the decision is to go on, and only then is an attempt used
    // up. With Balls_Remaining at 1 the call starts nothing and leaves 0, so the next request is
    // the one that ends the activity.
    void on_update() override {
        if (!resolve_this_frame) return;
        resolve_this_frame = false;
        if (!game::contract::start_ending(*this,
                                          game::contract::decide(Balls_Remaining, Goals, Goals_Required)))
            --Balls_Remaining;
    }
    void Percentage_Calculator() { game::contract::write_stars(store(), Goals, 3); }
    // The order of the steps matters: the fade event goes out first and the stars are written
    // after it, both in the frame of the decision. OnComplete follows 0.75 s later, when its
    // listeners can already read the new stars.
    engine::Routine ActivityComplete() {
        return game::contract::ending({[this] { FadeDelay.invoke(); }, [this] { Percentage_Calculator(); }},
                                      OnComplete);
    }
    // Has no star step, so a failure leaves the store as it was.
    engine::Routine ActivityFailed() {
        return game::contract::ending({[this] { FadeDelay.invoke(); }}, OnFailed);
    }
    // The counter goes up only when open_tutorial() reports that it opened the panel, so later
    // calls leave it at 1.
    void Tutorial_On() {
        if (game::contract::open_tutorial(time(), tutorail, *tutorail_Panel)) ++tutorail;
    }
    void Hit_Function() { game::contract::close_tutorial(time(), *tutorail_Panel); }

    static void describe(engine::ClassBuilder<Drill>& c) {
        c.field("tutorail_Panel", &Drill::tutorail_Panel)
            .routine("ActivityComplete", &Drill::ActivityComplete)
            .routine("ActivityFailed", &Drill::ActivityFailed);
    }
};

// Attempts are looked at first: with 3 left, even 9 successes of 2 required go on. With none left,
// successes >= required passes, so 0 of 0 is a success.
TEST(ContractDecision, AttemptsLeftGoOnOtherwiseTheRequirementDecidesAndEqualityPasses) {
    const struct {
        int attempts, successes, required;
        Outcome outcome;
    } cases[] = {
        {1, 0, 5, Outcome::NextAttempt}, {3, 9, 2, Outcome::NextAttempt}, {0, 2, 2, Outcome::Success},
        {0, 3, 2, Outcome::Success},     {0, 1, 2, Outcome::Failure},     {0, 29, 30, Outcome::Failure},
        {0, 30, 30, Outcome::Success},   {0, 4, 5, Outcome::Failure},     {0, 5, 5, Outcome::Success},
        {0, 0, 0, Outcome::Success},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::contract::decide(c.attempts, c.successes, c.required), c.outcome)
            << c.attempts << " left, " << c.successes << " of " << c.required;
}

// The result is the whole part of successes / divisor: 29 / 30 gives 0, 59 / 30 gives 1, and 120 /
// 30 gives 4, as there is no upper limit of 3.
TEST(ContractStars, WholeMultiplesOfTheDivisorWithoutRoundingOrClamping) {
    const struct {
        int successes, divisor, stars;
    } cases[] = {
        {0, 3, 0},   {2, 3, 0},   {3, 3, 1},   {5, 3, 1},    {6, 3, 2},    {8, 3, 2},
        {9, 3, 3},   {11, 3, 3},  {12, 3, 4},  {29, 30, 0},  {30, 30, 1},  {59, 30, 1},
        {60, 30, 2}, {89, 30, 2}, {90, 30, 3}, {119, 30, 3}, {120, 30, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.successes) + " div " + std::to_string(c.divisor));
        EXPECT_EQ(game::contract::stars(c.successes, c.divisor), c.stars);
    }
    // A divisor of zero must be reported as an EngineError, not reach the division.
    EXPECT_THROW(game::contract::stars(3, 0), engine::EngineError);
}

class ContractTest : public game_test::GameFixture {
protected:
    ContractTest() {
        // The scene below names Drill by its type, so the type has to be registered before build()
        // reads it.
        world.registry().add<Drill>("Drill");
        build(
            R"({"objects": [{"name": "Activity", "components": [{"type": "Drill", "tutorail_Panel": "/Tutorial"}]},
                              {"name": "Tutorial", "active": false}]})");
        frames(1);
        drill().FadeDelay.add_listener([this] { fades.push_back(world.time().frame()); });
        // The stars are copied at the moment of the event, which shows what a listener would read
        // then and not merely what the store holds at the end of the test.
        drill().OnComplete.add_listener([this] {
            finals.push_back({"complete", world.store().get_int("Stars")});
        });
        drill().OnFailed.add_listener([this] {
            finals.push_back({"failed", world.store().get_int("Stars")});
        });
    }
    Drill& drill() { return component<Drill>("/Activity"); }
    // The last attempt resolved with this many goals of the requirement of 2; returns its frame.
    std::uint64_t end_with(int goals) {
        drill().Goals = goals;
        drill().Goals_Required = 2;
        // Balls_Remaining is left alone here. It is 0 by default, so the coming frame decides an
        // ending; a test that wants an attempt left sets it beforehand.
        drill().resolve_this_frame = true;
        frames(1);
        return world.time().frame();
    }

    struct Final {
        std::string event;
        int stars_seen;
    };
    std::vector<std::uint64_t> fades;
    std::vector<Final> finals;
};

// Goals made against the requirement of 2 that end_with() sets: 7 pass and 1 fails. The timing
// tests run both, since the two endings must keep the same schedule.
const struct {
    const char* outcome;
    int goals;
    const char* event;
} kOutcomes[] = {{"success", 7, "complete"}, {"failure", 1, "failed"}};

TEST_F(ContractTest, AnAttemptLeftStartsNoEnding) {
    drill().Balls_Remaining = 1;
    // 5 goals already meet the requirement of 2, so only the remaining attempt holds the ending
    // back. The 60 frames after it are longer than the wait for a final event.
    end_with(5);
    frames(60);
    EXPECT_TRUE(fades.empty());
    EXPECT_TRUE(finals.empty());
    EXPECT_EQ(drill().Balls_Remaining, 0);
}

TEST_F(ContractTest, EndingFadesInTheDecisionsFrameAndEndsOnceThreeQuartersOfASecondLater) {
    for (const auto& o : kOutcomes) {
        SCOPED_TRACE(o.outcome);
        fades.clear();
        finals.clear();
        const std::uint64_t decided = end_with(o.goals);
        EXPECT_EQ(fades, std::vector<std::uint64_t>{decided});
        // The wait is 45 frames of 1/60 s: nothing may arrive by frame 44, and the event is due on
        // the next. The 60 frames that follow would reveal a repeat.
        frames(44);
        EXPECT_TRUE(finals.empty()) << "the final event came before 0.75 s";
        frames(1);
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0].event, o.event);
        frames(60);
        EXPECT_EQ(finals.size(), 1u);
        EXPECT_EQ(fades.size(), 1u);
    }
}

TEST_F(ContractTest, APauseDuringTheWaitHoldsTheFinalEventUntilResumed) {
    for (const auto& o : kOutcomes) {
        SCOPED_TRACE(o.outcome);
        finals.clear();
        end_with(o.goals);
        frames(20);
        world.time().set_scale(0.0f);
        // The 300 paused frames must not count. Only running frames do: 20 before the pause and 24
        // + 1 after it make the 45 of an unbroken wait.
        frames(300);
        EXPECT_TRUE(finals.empty());
        world.time().set_scale(1.0f);
        frames(24);
        EXPECT_TRUE(finals.empty());
        frames(1);
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0].event, o.event);
    }
}

// The HUD reads "Stars" as soon as it hears of the success, so they are written by then; a failure
// leaves what an earlier success wrote, or nothing.
TEST_F(ContractTest, SuccessWritesTheStarsBeforeItsEventAndFailureLeavesThem) {
    // With a divisor of 3, 7 goals store 2 stars. 2 goals also succeed but store 0, replacing the
    // earlier 3: the latest success is kept, not the best one.
    const struct {
        int goals, stored_before;
        const char* event;
        int stars_after;
    } cases[] = {
        {7, 0, "complete", 2},
        {2, 3, "complete", 0},
        {1, 0, "failed", 0},
        {1, 3, "failed", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.goals) + " goals, Stars " + std::to_string(c.stored_before));
        finals.clear();
        world.store().set_int("Stars", c.stored_before);
        end_with(c.goals);
        EXPECT_EQ(world.store().get_int("Stars"), c.stars_after) << "not written in the decision's frame";
        frames(45);
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0].event, c.event);
        EXPECT_EQ(finals[0].stars_seen, c.stars_after);
        EXPECT_EQ(world.store().get_int("Stars"), c.stars_after);
    }
}

TEST_F(ContractTest, TutorialOpensOnlyTheFirstTimeAndClosingAlwaysRunsTimeAgain) {
    engine::GameObject& panel = at("/Tutorial");
    drill().Tutorial_On();
    EXPECT_TRUE(panel.active_self());
    EXPECT_FLOAT_EQ(world.time().scale(), 0.0f);
    EXPECT_EQ(drill().tutorail, 1);

    drill().Hit_Function();
    EXPECT_FALSE(panel.active_self());
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);

    // The counter is 1 by now, so this call must leave both the panel and the time scale alone.
    drill().Tutorial_On();
    EXPECT_FALSE(panel.active_self());
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
    EXPECT_EQ(drill().tutorail, 1);

    // Closing on a later attempt, with the game paused for another reason and no panel open.
    world.time().set_scale(0.0f);
    drill().Hit_Function();
    EXPECT_FALSE(panel.active_self());
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
}

} // namespace
