#include "app/program/Assets.h"
#include "engine/io/SceneManager.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "tests/game/GameFixture.h"

#include <algorithm>
#include <string>

namespace {

// The shipped level panel, opened as the player opens it.
class LevelPanelLayoutTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        world.store().set_int("GDPR", 1);
        world.scenes().set_assets(app::find_assets());
        world.scenes().load_now("Character_Selection");
        frames(60);
        ASSERT_TRUE(component<engine::Button>("/CanvasSelector/Select").click());
        for (int i = 0; i < 60 * 3 && !at("/Level_Selection").active_in_scene(); ++i)
            frames(1);
        ASSERT_TRUE(at("/Level_Selection").active_in_scene());
        frames(30);
    }
    engine::ScreenRect rect(const std::string& path) { return component<engine::UiRect>(path).screen_rect(); }

    // How far apart two rectangles stand: 0 when they touch or overlap.
    static float gap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
        const float dx = std::max({0.0f, b.x - (a.x + a.width), a.x - (b.x + b.width)});
        const float dy = std::max({0.0f, b.y - (a.y + a.height), a.y - (b.y + b.height)});
        return std::max(dx, dy);
    }
};

// The arrows that walk the cards stand well clear of PLAY and off the card on show, inside the
// screen, at every window shape: on a tall screen they would otherwise crowd PLAY from both sides.
TEST_F(LevelPanelLayoutTest, TheArrowsStandClearOfPlayAndOfTheCard) {
    // Both arrows on show: the second card is the one in the middle of the walk.
    ASSERT_TRUE(component<engine::Button>("/Level_Selection/Right_Arrow").click());
    frames(30);
    for (const engine::Vec2 canvas : {engine::Vec2(1280.0f, 720.0f), engine::Vec2(720.0f, 1280.0f),
                                      engine::Vec2(2340.0f * 720.0f / 1080.0f, 720.0f)}) {
        world.services().screen().set_canvas_size(canvas);
        const engine::ScreenRect play = rect("/Level_Selection/Play");
        const engine::ScreenRect card = rect("/Level_Selection/Card_1");
        for (const char* arrow : {"/Level_Selection/Left_Arrow", "/Level_Selection/Right_Arrow"}) {
            SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y << ", " << arrow);
            ASSERT_TRUE(at(arrow).active_in_scene());
            const engine::ScreenRect r = rect(arrow);
            // Half an arrow's width of open space at least, so neither reads as part of the other.
            EXPECT_GE(gap(r, play), 0.5f * r.width) << "arrow at " << r.x << ", " << r.y;
            EXPECT_GT(gap(r, card), 0.0f) << "arrow at " << r.x << ", " << r.y;
            EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= canvas.x &&
                        r.y + r.height <= canvas.y);
        }
    }
}

} // namespace
