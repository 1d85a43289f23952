#include "engine/io/SceneManager.h"
#include "tests/game/selection/SelectionFixture.h"

#include <climits>
#include <string>

namespace {

using selection_test::SelectionFixture;

class LevelSelectionTest : public SelectionFixture {
protected:
    // The panel is inactive in the scene, and the frame after switching it on lets its components
    // start up before a test calls them.
    void open_panel() {
        at("/Levels").set_active(true);
        frames(1);
    }
    std::string card(int i) { return "/Levels/Card_" + std::to_string(i); }
    // Returns the index of the card on show, or -1 if there is none, and fails the test if two are
    // active at once.
    int shown() {
        int on = -1;
        for (int i = 0; i < 5; ++i)
            if (active(card(i))) {
                EXPECT_EQ(on, -1) << "two cards on show";
                on = i;
            }
        return on;
    }
    // Which cards the select button accepts, walking right from card 0 and letting each card's
    // animation finish.
    std::string selectable() {
        std::string s;
        for (int i = 0; i < 5; ++i) {
            // The panel must be on card 0 when this starts. A step left from there stays on card 0
            // but still restarts the settling, so the first card goes through the same two checks
            // as the others.
            i ? levels().Right_Function() : levels().Left_Function();
            EXPECT_FALSE(interactable("/Levels/Play")) << "enabled before the card has settled";
            // Fifteen frames, a quarter of a second, are enough for the animation to finish and
            // the button to take its final state.
            frames(15);
            s += interactable("/Levels/Play") ? "o" : "x";
        }
        return s;
    }
};

// A value out of range (a hand-edited file, a save from another build) reads clamped, with one
// line that says so; the panel still starts on card 0 with only the right arrow.
TEST_F(LevelSelectionTest, TheStoredUnlockDecidesWhichCardsCanBePlayed) {
    const struct {
        int unlocked;
        const char* cards;
        int read; // the unlock the panel works with
    } cases[] = {{0, "oxxxx", 0},         {2, "oooxx", 2}, {4, "ooooo", 4},        {-1, "oxxxx", 0},
                 {INT32_MIN, "oxxxx", 0}, {5, "ooooo", 4}, {INT32_MAX, "ooooo", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unlocked);
        world.clear_scene();
        world.store().set_int("Unlocked_level", c.unlocked);
        const int told_before = log_count("Unlock value = " + std::to_string(c.read));
        const std::string fault = "progress: stored \"Unlocked_level\" = " + std::to_string(c.unlocked) +
                                  " is outside 0 to 4; it reads as " + std::to_string(c.read);
        open({});
        open_panel();
        EXPECT_EQ(shown(), 0);
        EXPECT_FALSE(active("/Levels/Left"));
        EXPECT_TRUE(active("/Levels/Right"));
        EXPECT_TRUE(interactable("/Levels/Play"));
        EXPECT_EQ(selectable(), c.cards);
        EXPECT_EQ(log_count("Unlock value = " + std::to_string(c.read)), told_before + 1);
        EXPECT_EQ(log_count(fault), c.read == c.unlocked ? 0 : 1);
        EXPECT_EQ(stored("Unlocked_level"), c.unlocked) << "the stored value is left for the next unlock";
    }
}

TEST_F(LevelSelectionTest, TheArrowsWalkFromTheFirstCardToTheLastAndStopThere) {
    open({});
    open_panel();
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(active("/Levels/Left"));
    EXPECT_TRUE(active("/Levels/Right"));
    for (int i = 0; i < 4; ++i)
        levels().Right_Function();
    EXPECT_EQ(shown(), 4);
    EXPECT_FALSE(active("/Levels/Right"));
    EXPECT_TRUE(active("/Levels/Left"));
    // Four steps reached card 4, so this fifth one must do nothing. The five steps left further
    // down likewise include one too many.
    levels().Right_Function();
    EXPECT_EQ(shown(), 4);
    for (int i = 0; i < 5; ++i)
        levels().Left_Function();
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(active("/Levels/Left"));
    EXPECT_TRUE(active("/Levels/Right"));
}

TEST_F(LevelSelectionTest, OpeningThePanelAgainStartsFromTheFirstCard) {
    open({});
    open_panel();
    // The panel is closed on its last card, so a position kept from the first visit would show at
    // the second opening.
    for (int i = 0; i < 4; ++i)
        levels().Right_Function();
    at("/Levels").set_active(false);
    frames(1);
    open_panel();
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(levels().card_on_show(), 0);
    EXPECT_FALSE(active("/Levels/Left"));
    EXPECT_TRUE(active("/Levels/Right"));
}

TEST_F(LevelSelectionTest, SelectingACardStoresItsLevelAtOnceAndLoadsTheGameLater) {
    // An unlock value of 3 makes card 3, the one chosen below, playable.
    world.store().set_int("Unlocked_level", 3);
    open({});
    open_panel();
    for (int i = 0; i < 3; ++i)
        levels().Right_Function();
    levels().Select();
    // No frame has passed since Select(), so the level is stored before the loading delay begins.
    EXPECT_EQ(stored("Level"), 3);
    for (const char* button : {"/Levels/Play", "/Levels/Left", "/Levels/Right"})
        EXPECT_FALSE(interactable(button)) << button;
    EXPECT_TRUE(active("/Loading"));
    // After 88 frames the test scene, whose name is empty, must still be active. The 60 frames
    // after that leave room for the delay to end and the load to happen.
    frames(88);
    EXPECT_EQ(world.scenes().active_scene(), "");
    frames(60);
    EXPECT_EQ(world.scenes().active_scene(), "Gameplay");
}

TEST_F(LevelSelectionTest, UnlockingAllLevelsWithThePanelClosedShowsThemAllAtTheNextOpening) {
    open({});
    // The unlock arrives while the panel is inactive, so the cards can learn of it only from the
    // store when the panel is opened.
    controller().Unlock_All_Levels();
    EXPECT_EQ(stored("Unlocked_level"), 4);
    open_panel();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(at(card(i)).child(3).active_self()) << i;
    EXPECT_EQ(selectable(), "ooooo");
}

// A card's lock is its child named "Lock" wherever it stands among the card's children: a card laid
// out with it first locks and opens the same, and its other children stay as they are.
TEST_F(LevelSelectionTest, ACardFindsItsLockByNameInAnyChildOrder) {
    world.store().set_int("Unlocked_level", 1);
    open(setup([](selection_test::SceneSetup& s) { s.lock_first = true; }));
    open_panel();
    ASSERT_EQ(at(card(0)).child(0).name(), "Lock");
    const auto locks = [&] {
        std::string s;
        for (int i = 0; i < 5; ++i)
            s += at(card(i) + "/Lock").active_self() ? "L" : "-";
        return s;
    };
    EXPECT_EQ(locks(), "--LLL");
    EXPECT_EQ(selectable(), "ooxxx");
    controller().Unlock_All_Levels();
    EXPECT_EQ(locks(), "-----");
    for (int i = 0; i < 5; ++i)
        for (const char* part : {"/Title", "/Picture", "/Number"})
            EXPECT_TRUE(at(card(i) + part).active_self()) << card(i) << part;
}

// On the open panel the cards lose their locks at once, the card on show included.
TEST_F(LevelSelectionTest, UnlockingAllLevelsRefreshesTheOpenPanel) {
    world.store().set_int("Unlocked_level", 1);
    open({});
    open_panel();
    levels().Right_Function();
    levels().Right_Function();
    frames(15);
    EXPECT_FALSE(interactable("/Levels/Play"));
    controller().Unlock_All_Levels();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(at(card(i)).child(3).active_self()) << i;
    EXPECT_TRUE(interactable("/Levels/Play")) << "card 2, on show";
    for (const int next : {3, 4}) {
        levels().Right_Function();
        frames(15);
        EXPECT_TRUE(interactable("/Levels/Play")) << "card " << next;
    }
}

// Each card shows the most stars its level was passed with: filled up to them, outlined after. A
// stored value out of range reads clamped; a level never passed shows three outlines.
TEST_F(LevelSelectionTest, EachCardShowsItsBestStarsFilledAndTheRestOutlined) {
    const int best[] = {3, 1, 0, 9, -2};
    for (int i = 0; i < 5; ++i)
        world.store().set_int("Best_Stars_" + std::to_string(i), best[i]);
    world.store().set_int("Unlocked_level", 4);
    open({});
    open_panel();
    const auto stars = [&](int i) {
        std::string s;
        for (int j = 0; j < 3; ++j)
            s += at(card(i) + "/Number/Star_" + std::to_string(j) + "/Hollow").active_self() ? "." : "*";
        return s;
    };
    const char* const shown[] = {"***", "*..", "...", "***", "..."};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stars(i), shown[i]) << "card " << i;
    // A better pass shows at the next opening.
    world.store().set_int("Best_Stars_1", 2);
    at("/Levels").set_active(false);
    open_panel();
    EXPECT_EQ(stars(1), "**.");
}

} // namespace
