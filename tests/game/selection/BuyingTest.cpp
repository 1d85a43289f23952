#include "engine/anim/Animator.h"
#include "engine/io/SceneManager.h"
#include "engine/media/MeshRenderer.h"
#include "game/ads/ADNETCALL.h"
#include "game/shell/Coins.h"
#include "game/shell/ProgressKeys.h"
#include "tests/game/selection/SelectionFixture.h"

namespace {

using selection_test::SceneSetup;
using selection_test::SelectionFixture;

class BuyingTest : public SelectionFixture {};

TEST_F(BuyingTest, TheFirstCharacterIsUnlockedAtEveryStartAndTheCoinLabelShowsTheStore) {
    // The balance has to be stored before open(), and nothing is stored for Mia, so the 1 found
    // under her name below was written by the scene's own start.
    world.store().set_int("coins", 730);
    open({});
    EXPECT_EQ(stored("Mia"), 1);
    EXPECT_EQ(text("/UI/Coins"), "730");
    EXPECT_FALSE(record("Mia").Locked);
    EXPECT_EQ(text("/UI/TextItemSelected"), "Mia");
    EXPECT_TRUE(active("/UI/Select"));
    // The controller shows a copy of its first child at its display position.
    ASSERT_TRUE(controller().ItemSelected);
    EXPECT_EQ(controller().ItemSelected->game_object().name(), "Display");
    // A count of one shows that making the copy leaves no second object under the controller.
    EXPECT_EQ(at("/Controller").child_count(), 1u);
}

// Leo costs 500. A record the scene did not lock is refused whatever the balance, as a fault in the
// scene data must not hand out characters.
TEST_F(BuyingTest, BuyingWithStoredCoins) {
    // The first two rows sit on either side of Leo's price, 500 and 499. The third has plenty of
    // coins, so only the missing lock can refuse it.
    const struct {
        const char* name;
        int coins;
        bool scene_locked;
        bool bought;
        int coins_after;
    } cases[] = {{"exact price", 500, true, true, 0},
                 {"one coin short", 499, true, false, 499},
                 {"record not locked", 5000, false, false, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.clear_scene();
        // The store is cleared apart from the scene. A "Leo" of 1 left by the first case would
        // unlock him in the next two.
        world.store().clear();
        world.store().set_int("coins", c.coins);
        auto items = selection_test::five_items();
        // Item 1 is Leo. In the third case he is unlocked in the scene while the store holds no
        // unlock for him.
        items[1].locked = c.scene_locked;
        open(setup([&](SceneSetup& s) { s.items = items; }));
        select(1);
        carousel().Purchase_Player();
        EXPECT_EQ(stored("coins"), c.coins_after);
        // Both branches expect the balance held after the attempt, as a refusal takes nothing: 499
        // stays 499, while 500 becomes 0.
        EXPECT_EQ(text("/UI/Coins"), c.bought ? std::to_string(c.coins_after) : std::to_string(c.coins));
        EXPECT_EQ(stored("Leo") == 1, c.bought);
        EXPECT_EQ(active("/UI/Select"), c.bought);
        // A refusal keeps the purchase button on show, also for the record that was not locked,
        // since nothing was stored for Leo.
        EXPECT_EQ(active("/UI/Purchase"), !c.bought);
        EXPECT_EQ(active("/UI/NoCash"), !c.bought);
        if (!c.bought) {
            EXPECT_EQ(text("/UI/ItemData"), "Not enough coins");
        }
        if (c.bought) {
            EXPECT_FALSE(record("Leo").Locked);
            // The lock look gives way to the first skin.
            EXPECT_FLOAT_EQ(component<engine::MeshRenderer>("/Carousel/Leo/Body").shared_material()->color.y,
                            1.0f);
        }
    }
}

TEST_F(BuyingTest, TheNoCashPanelClosesOneAndAHalfSecondsAfterClose) {
    open({});
    // No coins were stored, so Leo's 500 cannot be paid and the attempt opens the panel that is
    // closed next.
    select(1);
    carousel().Purchase_Player();
    controller().No_Cash_Close();
    // At 60 frames a second the delay is 90 frames. Looking after 85 and again after 95 brackets
    // it without depending on the exact frame.
    frames(85);
    EXPECT_TRUE(active("/UI/NoCash"));
    frames(10);
    EXPECT_FALSE(active("/UI/NoCash"));
}

// The offer buttons spend and write their own mark; 2 is not the unlock mark, so nobody is unlocked.
TEST_F(BuyingTest, OfferButtonsSpendTheirPriceAndWriteTheirMark) {
    // Pointers to member functions let one loop press three different buttons. The mark differs
    // from row to row, so a button writing another one's key or value fails.
    const struct {
        void (game::ADNETCALL::*buy)();
        int price;
        const char* key;
        int mark;
    } cases[] = {{&game::ADNETCALL::buychar2, 240, "Charlocknew1", 1},
                 {&game::ADNETCALL::buychar3, 300, "Charlocknew2", 2},
                 {&game::ADNETCALL::buychar6, 500, "Charlocknew5", 5}};
    for (const auto& c : cases) {
        world.clear_scene();
        // Clearing per case also makes the key count after the loop mean something: it then covers
        // the last offer alone.
        world.store().clear();
        build(R"({"objects": [{"name": "Ad", "components": [{"type": "ADNETCALL", "Coins_text": "/Label"}]},
                              {"name": "Label", "components": [{"type": "Text", "text": "-"}]}]})");
        auto& ad = component<game::ADNETCALL>("/Ad");
        // One coin short, for example 239 of 240, must change neither the mark nor the label,
        // which keeps its "-" from the scene text.
        world.store().set_int("coins", c.price - 1);
        (ad.*c.buy)();
        EXPECT_EQ(stored(c.key), 0) << c.key;
        EXPECT_EQ(text("/Label"), "-");
        // With the exact price the balance drops to 0 and the label is rewritten, so the same
        // object accepts a purchase after a refusal.
        world.store().set_int("coins", c.price);
        (ad.*c.buy)();
        EXPECT_EQ(stored(c.key), c.mark);
        EXPECT_EQ(stored("coins"), 0);
        EXPECT_EQ(text("/Label"), "0");
    }
    EXPECT_EQ(world.store().keys().size(), 2u); // the last mark and the coins: no character key
}

TEST_F(BuyingTest, UnlockAllCharactersUnlocksEveryRecordAndRefreshesTheLabels) {
    open({});
    // Zoe is on show and locked when the unlock arrives, so her name and the Select button can
    // appear only if the labels are refreshed without another browse.
    select(2);
    controller().Unlock_All_Character();
    for (const char* name : {"Mia", "Leo", "Zoe", "Max", "Ivy"}) {
        EXPECT_EQ(stored(name), 1) << name;
        EXPECT_FALSE(record(name).Locked) << name;
    }
    EXPECT_EQ(text("/UI/TextItemSelected"), "Zoe");
    EXPECT_TRUE(active("/UI/Select"));
}

TEST_F(BuyingTest, ChoosingStoresTheIndexAndBringsTheLevelPanelInLater) {
    open({});
    // Everyone is unlocked first so that Zoe, item 2, can be chosen at all.
    controller().Unlock_All_Character();
    select(2);
    carousel().Select_Btn();
    EXPECT_EQ(stored("Selected_Player"), 2);
    // The buttons are off from the moment of choosing, so no second press can change the choice
    // while the panel is on its way.
    for (const char* button : {"/UI/Select", "/UI/Right", "/UI/Left", "/UI/Back"})
        EXPECT_FALSE(interactable(button)) << button;
    // 88 and then 92 frames bracket the 90 frames of a 1.5 second delay.
    frames(88);
    EXPECT_FALSE(active("/Levels"));
    frames(4);
    EXPECT_TRUE(active("/Levels"));
    // Coming back must undo the disabling above, or the screen could not be used again.
    carousel().Back_To_CharSel();
    for (const char* button : {"/UI/Select", "/UI/Right", "/UI/Left", "/UI/Back"})
        EXPECT_TRUE(interactable(button)) << button;
}

// The chip beside Back: the player's level (the scene's level on a first run, one more for each level
// opened) and the purse, after a purchase, a free-coins tap, and a pass of the first level.
TEST_F(BuyingTest, TheChipShowsThePlayersLevelAndPurseAfterAPurchaseAndAPass) {
    world.store().set_int("coins", 700);
    open(setup([](SceneSetup& s) { s.level = 1; }));
    EXPECT_EQ(text("/UI/TextLevel"), "LVL 1");
    EXPECT_EQ(text("/UI/TotalCoins"), "$700");
    select(1);
    carousel().Purchase_Player();
    EXPECT_EQ(text("/UI/TotalCoins"), "$200");
    controller().Add_Cash();
    EXPECT_EQ(text("/UI/TotalCoins"), "$400");
    carousel().Free_Cash();
    EXPECT_EQ(text("/UI/TotalCoins"), "$500");

    // What passing the first level saves (the level's own tests show the HUD saving it), then the
    // way back to this screen: Zoe's requirement (1) was met, Max's (3) is not yet.
    game::credit_coins(world.store(), 500);
    game::progress::open_levels_up_to(world.store(), 1);
    world.clear_scene();
    open(setup([](SceneSetup& s) { s.level = 1; }));
    EXPECT_EQ(text("/UI/TextLevel"), "LVL 2");
    EXPECT_EQ(text("/UI/TotalCoins"), "$1000");
    select(3);
    EXPECT_EQ(text("/UI/ItemData"), "Available at level 3    $500");
    // Opening every level raises the level at once; the requirement line follows.
    controller().Unlock_All_Levels();
    EXPECT_EQ(text("/UI/TextLevel"), "LVL 5");
    EXPECT_EQ(text("/UI/ItemData"), "about Max");
}

// A LEVELS tap while the chosen character dances brings no second panel in after the first; back
// on the carousel the dance stops.
TEST_F(BuyingTest, TheLevelPanelComesInOnceAndTheDanceStopsOnTheWayBack) {
    open({});
    carousel().Select_Btn();
    auto& animator = component<engine::Animator>("/Carousel/Mia");
    EXPECT_EQ(animator.current_state(), "Dance");
    frames(30);
    carousel().Back_Btn();
    frames(62);
    ASSERT_TRUE(active("/Levels"));
    // Back from the panel at 1.6 s, as its Back button does; a second opening would come at 2 s.
    carousel().Back_To_CharSel();
    at("/Levels").set_active(false);
    EXPECT_EQ(animator.current_state(), "Idle");
    frames(40);
    EXPECT_FALSE(active("/Levels"));
    EXPECT_TRUE(interactable("/UI/Right"));
    // And the panel opens again from the carousel as before.
    carousel().Back_Btn();
    frames(92);
    EXPECT_TRUE(active("/Levels"));
}

TEST_F(BuyingTest, GoingOnToTheLevelsKeepsTheStoredChoice) {
    world.store().set_int("Selected_Player", 3);
    open({});
    // Browsing to item 1 differs from the stored 3 on purpose: Back_Btn opens the same panel as a
    // choice does but must not write the index on show.
    select(1);
    carousel().Back_Btn();
    frames(95);
    EXPECT_TRUE(active("/Levels"));
    EXPECT_EQ(stored("Selected_Player"), 3);
}

// The in-scene balance: spent by Purchase, refunded by ResetPurchase, which locks again what the
// scene's level does not reach.
TEST_F(BuyingTest, InSceneBuyingAndItsReset) {
    auto items = selection_test::five_items();
    items[2].price = 60;
    world.store().set_int("coins", 700);
    open(setup([&](SceneSetup& s) {
        s.items = items;
        s.level = 1;
        s.coins = 100;
    }));
    select(2);
    carousel().Purchase();
    EXPECT_EQ(controller().Coins, 40);
    EXPECT_EQ(controller().CoinsSpent, 60);
    EXPECT_FALSE(record("Zoe").Locked);
    // Owned, but the balance is checked first.
    carousel().Purchase();
    EXPECT_EQ(text("/UI/ItemData"), "Not enough coins");
    EXPECT_EQ(controller().Coins, 40);
    select(4);
    carousel().Purchase();
    EXPECT_EQ(text("/UI/ItemData"), "Not enough coins");
    select(0);
    carousel().Purchase();
    EXPECT_EQ(text("/UI/ItemData"), "Already Owned");

    carousel().ResetPurchase();
    EXPECT_EQ(controller().Coins, 100);
    EXPECT_EQ(controller().CoinsSpent, 0);
    // Zoe's requirement (1) is met at level 1, so she stays; Max and Ivy (3) are locked again.
    EXPECT_FALSE(record("Zoe").Locked);
    EXPECT_TRUE(record("Max").Locked);
    EXPECT_FLOAT_EQ(component<engine::MeshRenderer>("/Carousel/Max/Body").shared_material()->color.x, 0.1f);
    // The chip tells the purse the player owns, which the in-scene balance never touches.
    EXPECT_EQ(text("/UI/TotalCoins"), "$700");
    EXPECT_EQ(stored("coins"), 700);
}

TEST_F(BuyingTest, ChoosingOnTheMainScreenShowsTheCharacterAndHidesTheCarousel) {
    open({});
    // Leo is locked, so the first attempt must leave the carousel up and only change the message.
    select(1);
    carousel().Select();
    EXPECT_EQ(text("/UI/ItemData"), "Unlock first");
    EXPECT_TRUE(active("/Carousel"));
    select(0);
    carousel().Select();
    frames(1);
    EXPECT_FALSE(active("/Carousel"));
    EXPECT_TRUE(active("/Menu"));
    // Mia is now the only object under the controller, so the one displayed before has not been
    // left beside her.
    ASSERT_EQ(at("/Controller").child_count(), 1u);
    EXPECT_EQ(at("/Controller").child(0).name(), "Mia");
    EXPECT_TRUE(engine::math::approx_equal(at("/Controller").child(0).transform().position(),
                                           at("/Menu/Pos").transform().position()));
}

TEST_F(BuyingTest, FreeCoinsAddToTheStore) {
    world.store().set_int("coins", 5);
    open({});
    // The two grants together add 300, so a stored 5 becomes 305. Starting from 5 rather than 0
    // shows that they add to the balance and do not replace it.
    carousel().Free_Cash();
    controller().Add_Cash();
    EXPECT_EQ(stored("coins"), 305);
    EXPECT_EQ(text("/UI/Coins"), "305");
}

} // namespace
