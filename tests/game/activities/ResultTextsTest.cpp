/*
 * Plays the five shipped sports with the same loop and checks how results, the last-attempt call
 * and the end panel appear on screen. A table entry gives the level number, the paths to watch and
 * tap, and a function that finds the activity's attempt counter. The test shortens the round to
 * two attempts through that counter, then taps, steps one frame and inspects the labels until a
 * win or fail panel opens. The counter is read through a live pointer, so a drop in it marks the
 * frame in which the next attempt began.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/activities/Arrow_Shooting.h"
#include "game/activities/BaseBall_Manager.h"
#include "game/activities/Catch_nd_Throw_Manager.h"
#include "game/activities/Manager.h"
#include "game/activities/Soccer_Manager.h"
#include "tests/game/GameFixture.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One sport of the shipped game, played by someone who taps whatever appears at once: where its
// result is told, what counts its attempts, and what the player taps.
struct Sport {
    // Serves twice: as the folder under /Levels in which the popup is looked up, and as the suffix
    // of the test's name. It must therefore match the scene exactly and be unique in the table.
    const char* name;
    int level;
    // Must be an empty string and not null where there is none, since a std::string is made from
    // it.
    const char* result_label; // the sport's own result line on the HUD; empty where it has none
    const char* last_call;
    std::vector<const char*> taps;
    // Sets the attempts for a short round and reads them back.
    std::function<int*(engine::World&)> attempts;
};

// Returns the address of an int inside the component, so the test can both set it and watch it
// change. Activity is deduced from the member pointer: passing &game::Manager::Balls_Remaining
// looks for a game::Manager on the object. The pointer holds only as long as that component lives,
// so it has to be fetched after the level is opened.
template <class Activity> int* field(engine::World& world, const char* path, int Activity::*member) {
    engine::GameObject* holder = world.find_path(path);
    if (!holder) throw std::runtime_error(std::string("no object at ") + path);
    return &(holder->require_component<Activity>().*member);
}

class ResultTextsTest : public game_test::GameFixture, public ::testing::WithParamInterface<Sport> {
protected:
    // True only if a player could read the label. A missing object or a switched-off parent counts
    // as not shown, and so does a disabled, empty or fully transparent text, because a label may
    // stay active after its words have gone.
    bool shows(const std::string& path) {
        engine::GameObject* o = world.find_path(path);
        if (!o || !o->active_in_scene()) return false;
        const auto& label = o->require_component<engine::Text>();
        return label.enabled() && !label.text.empty() && label.color.w > 0.0f;
    }
};

// Every result is told in one place and is gone by the frame the next attempt is under way; the
// last attempt is called while it can still be played and never once the level is decided; the
// panel says what the level ended on.
TEST_P(ResultTextsTest, OneResultTextPerEventAndNoneLeftAtTheNextAttempt) {
    const Sport& sport = GetParam();
    open_shipped_level(sport.level);
    const std::string popup = std::string("/Levels/") + sport.name + "/Feedback/Popup";
    const std::string label = sport.result_label;
    // Written after the level has opened, so the value set in the scene does not overwrite the
    // short round.
    int* attempts = sport.attempts(world);
    *attempts = 2;

    // The count as of the last attempt seen to begin; it follows *attempts downward.
    int left = *attempts;
    int results_told = 0;
    bool showing_before = false;
    bool called = false;
    // A limit of 3600 frames, so a level that never ends fails the checks after the loop and does
    // not hang the run.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        // Tapped before the step, so the frame inspected below already contains the answer to the
        // tap. A button that is absent or hidden is passed over, which lets one list cover the
        // tutorial and the play.
        for (const char* tap : sport.taps)
            if (engine::GameObject* button = world.find_path(tap); button && button->active_in_scene())
                button->require_component<engine::Button>().click();
        frames(1);
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", attempts left " << *attempts);
        // A sport with an empty label path tells its results in the popup; the others must leave
        // the popup unused throughout.
        const bool on_label = !label.empty() && shows(label);
        const bool on_popup = shows(popup);
        ASSERT_FALSE(on_label && on_popup) << "a result told twice";
        if (!label.empty()) {
            ASSERT_FALSE(on_popup) << "the HUD's line tells this sport's results";
        }
        const bool showing = on_label || on_popup;
        // Counts appearances, not frames: a text that stands for 90 frames in a row adds one.
        if (showing && !showing_before) ++results_told;
        showing_before = showing;
        // Runs only in the frame where the counter has dropped, for example from 2 to 1. Any
        // result still visible then belongs to the attempt before.
        if (*attempts < left) {
            ASSERT_FALSE(showing) << "the last result outstays the next attempt";
            left = *attempts;
        }
        // The fade over the scene marks the level as decided, before either panel opens.
        const bool decided = at("/HUD/Canvas/Fade").active_in_scene();
        if (shows("/HUD/Canvas/Final_Call")) {
            ASSERT_FALSE(decided) << "called after the level was decided";
            EXPECT_EQ(component<engine::Text>("/HUD/Canvas/Final_Call").text, sport.last_call);
            called = true;
        }
        // The loop ends at the first panel, so the checks below see the state in which the level
        // finished.
        if (at("/HUD/Canvas/YouWin").active_self() || at("/HUD/Canvas/levelfailed").active_self()) break;
    }
    // Both attempts must have been used by the time the panel is up.
    EXPECT_EQ(*attempts, 0);
    EXPECT_TRUE(called);
    EXPECT_GE(results_told, 1);
    if (at("/HUD/Canvas/YouWin").active_self()) {
        EXPECT_TRUE(shows("/HUD/Canvas/YouWin/Box/Score"));
    } else {
        ASSERT_TRUE(at("/HUD/Canvas/levelfailed").active_self()) << "the level never ended";
        // rfind with position 0 can match at the very start only, so this asks whether the text
        // begins with "Scored ".
        EXPECT_EQ(component<engine::Text>("/HUD/Canvas/levelfailed/Box/Tally").text.rfind("Scored ", 0), 0u);
    }
}

// One entry per sport, tapped without aiming or timing. The outcome may be a win or a loss, and
// the test accepts both.
INSTANTIATE_TEST_SUITE_P(
    Sports, ResultTextsTest,
    ::testing::Values(Sport{"Basketball",
                            0,
                            "",
                            "LAST BALL",
                            {"/HUD/Canvas/controls/Basketball/Shoot"},
                            [](engine::World& w) {
                                return field(w, "/Levels/Basketball/Basketball_Manager",
                                             &game::Manager::Balls_Remaining);
                            }},
                      Sport{"Archery",
                            1,
                            "/HUD/Canvas/controls/Archery/Points",
                            "LAST ARROW",
                            {"/HUD/Canvas/controls/Archery/Aim", "/HUD/Canvas/controls/Archery/Shoot"},
                            [](engine::World& w) {
                                // Archery keeps its attempts under another member name, which is
                                // why the table carries a function and not a shared field.
                                return field(w, "/Levels/Archery/Archery_Manager",
                                             &game::Arrow_Shooting::Shoot_Allocated);
                            }},
                      Sport{"Baseball",
                            2,
                            "/Levels/Baseball/UI/Controls/Result",
                            "LAST BALL",
                            {"/Levels/Baseball/UI/Tutorial/Go", "/Levels/Baseball/UI/Controls/Swing"},
                            [](engine::World& w) {
                                return field(w, "/Levels/Baseball/Baseball_Manager",
                                             &game::BaseBall_Manager::Balls_Remaining);
                            }},
                      Sport{"Soccer",
                            3,
                            "/Levels/Soccer/UI/Controls/Result",
                            "LAST BALL",
                            {"/Levels/Soccer/UI/Tutorial/Go", "/Levels/Soccer/UI/Controls/Kick"},
                            [](engine::World& w) {
                                return field(w, "/Levels/Soccer/Soccer_Manager",
                                             &game::Soccer_Manager::Balls_Remaining);
                            }},
                      Sport{"Frisbee",
                            4,
                            "/Levels/Frisbee/UI/Controls/Result",
                            "LAST THROW",
                            {"/Levels/Frisbee/UI/Tutorial/Go"},
                            [](engine::World& w) {
                                // Only the tutorial is tapped here. The movement buttons are left
                                // alone, so the throws are judged with nobody steering the
                                // character.
                                return field(w, "/Levels/Frisbee/Frisbee_Manager",
                                             &game::Catch_nd_Throw_Manager::Shots_Left);
                            }}),
    [](const testing::TestParamInfo<Sport>& info) { return std::string(info.param.name); });

} // namespace
