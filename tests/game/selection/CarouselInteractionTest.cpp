/*
 * Browses the carousel by button, arrow key and pointer, and checks where it turns, what the
 * labels and buttons show and where the camera goes. A step changes IndexSelected at once, while
 * the turn or slide that follows takes many frames, so tests call settle() or frames() before they
 * measure a position. The scene has five items, Mia, Leo, Zoe, Max and Ivy, of which only Mia
 * starts unlocked. Variations such as level, coins, missing labels or a straight line are set in a
 * SceneSetup before open().
 */
#include "engine/core/Input.h"
#include "engine/media/MeshRenderer.h"
#include "tests/game/selection/SelectionFixture.h"

namespace {

using selection_test::SceneSetup;
using selection_test::SelectionFixture;

class CarouselInteractionTest : public SelectionFixture {};

// One step past either end wraps to the other, and the carousel turns to the new item and lands.
TEST_F(CarouselInteractionTest, BrowsingWrapsAtBothEndsAndTheGlideLandsOnTheNewItem) {
    open({});
    // Five items stand 72 degrees apart, so the angle wanted is the index times 72: item 4 is at
    // 288, item 2 at 144.
    const struct {
        int from;
        bool right;
        int to;
        float degrees;
    } cases[] = {{4, true, 0, 0.0f}, {0, false, 4, 288.0f}, {1, true, 2, 144.0f}};
    for (const auto& c : cases) {
        select(c.from);
        // The turn started by select() has to land first, or gliding() below could be true because
        // of it and not because of the step under test.
        settle();
        c.right ? carousel().Right() : carousel().Left();
        EXPECT_EQ(carousel().IndexSelected, c.to);
        EXPECT_TRUE(carousel().gliding());
        settle();
        EXPECT_FALSE(carousel().gliding()) << "the glide to " << c.degrees << " never landed";
        // Angles meet at 360, so a yaw of 359.98 for a target of 0 gives a gap of 359.98. Taking
        // the smaller of that and 360 - 359.98 = 0.02 measures the real distance.
        const float gap = std::abs(yaw() - c.degrees);
        EXPECT_LT(std::min(gap, 360.0f - gap), 0.05f) << c.from << " -> " << c.to;
    }
}

TEST_F(CarouselInteractionTest, HoldingThePointerFreezesTheGlide) {
    open({});
    carousel().Right();
    world.input().set_pointer(true);
    // The yaw is sampled only after some frames with the pointer down, so the press has taken
    // effect before the ten frames that must not move it.
    frames(3);
    const float held = yaw();
    frames(10);
    EXPECT_FLOAT_EQ(yaw(), held);
    // On release the interrupted turn goes on to item 1 at 72 degrees. The hold pauses the turn
    // and does not cancel it.
    world.input().set_pointer(false);
    settle();
    EXPECT_NEAR(yaw(), 72.0f, 0.05f);
}

TEST_F(CarouselInteractionTest, BothArrowKeysInOneFrameCancelOut) {
    open({});
    select(2);
    settle();
    // Starting from the middle item keeps wrapping out of the result: one step back and one
    // forward must give 2 again.
    world.input().press_key(engine::Key::Left);
    world.input().press_key(engine::Key::Right);
    frames(1);
    EXPECT_EQ(carousel().IndexSelected, 2);
    // Up steps forward like Right, 2 to 3, and Down steps back like Left.
    world.input().press_key(engine::Key::Up);
    frames(1);
    EXPECT_EQ(carousel().IndexSelected, 3);
    // A key goes down once a frame, however often it was fed.
    world.input().press_key(engine::Key::Down);
    world.input().press_key(engine::Key::Down);
    frames(1);
    EXPECT_EQ(carousel().IndexSelected, 2);
}

// Max is locked, needs level 3 and costs 500: what the labels and buttons show at two player levels.
TEST_F(CarouselInteractionTest, LockedCharacterShowsPriceAndTheRequirementUntilTheLevelIsReached) {
    // Level 3 equals the requirement, which counts as reached. Then the requirement text gives way
    // to the item's own description, but Max stays locked and still shows his price.
    const struct {
        int level;
        std::string description;
    } cases[] = {{1, "Available at level 3    $500"}, {3, "about Max"}};
    for (const auto& c : cases) {
        world.clear_scene();
        open(setup([&](SceneSetup& s) { s.level = c.level; }));
        select(3);
        EXPECT_EQ(text("/UI/TextItemSelected"), "Locked");
        EXPECT_EQ(component<engine::Text>("/UI/TextItemSelected").color, engine::Vec4(1, 0, 0, 1));
        EXPECT_EQ(text("/UI/Purchase/Tag/Price"), "500");
        EXPECT_TRUE(active("/UI/Purchase"));
        EXPECT_FALSE(active("/UI/Select"));
        EXPECT_EQ(text("/UI/ItemData"), c.description);
        EXPECT_EQ(text("/UI/TextLevel"), "LVL " + std::to_string(c.level));
    }
}

TEST_F(CarouselInteractionTest, UnlockedCharacterShowsSelectAndItsNameInWhite) {
    open(setup([&](SceneSetup& s) { s.coins = 40; }));
    // Max is visited first so that the labels carry the red locked look, which returning to Mia
    // has to undo.
    select(3);
    select(0);
    EXPECT_EQ(text("/UI/TextItemSelected"), "Mia");
    EXPECT_EQ(component<engine::Text>("/UI/TextItemSelected").color, engine::Vec4(1, 1, 1, 1));
    EXPECT_TRUE(active("/UI/Select"));
    EXPECT_FALSE(active("/UI/Purchase"));
    EXPECT_EQ(text("/UI/ItemData"), "about Mia");
    EXPECT_EQ(text("/UI/TotalCoins"), "$40");
}

// Item 0 is 1.8 tall; a 2.2 character puts the camera 0.6 farther along +x, a 1.6 one 0.3 closer.
TEST_F(CarouselInteractionTest, CameraFramesTallerCharactersFromFartherBack) {
    // The camera moves by 1.5 times the height difference from item 0: (2.2 - 1.8) * 1.5 = 0.6 and
    // (1.6 - 1.8) * 1.5 = -0.3.
    auto items = selection_test::five_items();
    open(setup([&](SceneSetup& s) {
        s.items = items;
        s.frame_camera = true;
    }));
    const engine::Vec3 start = carousel().initial_camera_position();
    const struct {
        int index;
        float dx;
    } cases[] = {{3, 0.6f}, {2, -0.3f}, {0, 0.0f}};
    // The cases run on without a reset, and the last returns to item 0. Its shift of 0 shows that
    // each shift is measured from the starting position and not added to the one before.
    for (const auto& c : cases) {
        select(c.index);
        // The camera eases towards its place, so it gets 240 frames to come within the 1e-3
        // allowed.
        frames(240);
        const engine::Vec3 p = at("/Cam").transform().position();
        EXPECT_NEAR(p.x - start.x, c.dx, 1e-3f) << c.index;
        EXPECT_FLOAT_EQ(p.y, start.y);
    }
}

TEST_F(CarouselInteractionTest, SkinsSwapOnlyOnUnlockedCharacters) {
    open({});
    select(1);
    auto& body = component<engine::MeshRenderer>("/Carousel/Leo/Body");
    // The material itself is kept, not its colour, so the check below proves that the same shared
    // material is still worn.
    const auto lock_look = body.shared_material();
    carousel().SwapMaterial(true);
    EXPECT_EQ(record("Leo").material_selected(), -1);
    EXPECT_EQ(body.shared_material(), lock_look);
    select(0);
    // An unlocked record with no skin chosen starts at -1, so two steps take it to 0 and then 1.
    carousel().SwapMaterial(true);
    carousel().SwapMaterial(true);
    EXPECT_EQ(record("Mia").material_selected(), 1);
}

TEST_F(CarouselInteractionTest, LockedCharactersWearTheLockMaterialFromTheStart) {
    open({});
    EXPECT_FLOAT_EQ(component<engine::MeshRenderer>("/Carousel/Leo/Body").shared_material()->color.x, 0.1f);
    EXPECT_FLOAT_EQ(component<engine::MeshRenderer>("/Carousel/Mia/Body").shared_material()->color.x, 1.0f);
}

// Without its labels the carousel says so once and goes on: browsing, buttons and records still work.
TEST_F(CarouselInteractionTest, WithoutItsLabelsTheCarouselLogsOnceAndStillBrowses) {
    open(setup([&](SceneSetup& s) { s.labels = false; }));
    EXPECT_EQ(log_count("TextGUI not found"), 1);
    EXPECT_FALSE(carousel().has_labels());
    carousel().Right();
    // Thirty frames give any per-frame label update the chance to repeat the message, which the
    // count at the end would show.
    frames(30);
    EXPECT_EQ(carousel().IndexSelected, 1);
    EXPECT_TRUE(active("/UI/Purchase"));
    // The addresses are compared, so this has to be Leo's own record and not an equal one.
    EXPECT_EQ(carousel().current_record(), &record("Leo"));
    carousel().Left();
    EXPECT_TRUE(active("/UI/Select"));
    EXPECT_EQ(log_count("TextGUI not found"), 1);
}

// On a line the carousel glides so that the selected item stands where item 0 was laid out.
TEST_F(CarouselInteractionTest, TheLineGlidesToTheSelectedItemToo) {
    open(setup([&](SceneSetup& s) {
        s.type = 1;
        s.radius = 2.0f;
    }));
    carousel().Right();
    carousel().Right();
    // Items on a line stand half the radius apart, here 1, so Zoe as item 2 was laid out at x = 2.
    // Moving the carousel to -2 brings her to 0.
    settle();
    EXPECT_FALSE(carousel().gliding());
    EXPECT_TRUE(engine::math::approx_equal(at("/Carousel").transform().position(), engine::Vec3(-2, 0, 0)));
    EXPECT_TRUE(
        engine::math::approx_equal(at("/Carousel/Zoe").transform().position(), engine::Vec3(0, 0, 0)));
}

} // namespace
