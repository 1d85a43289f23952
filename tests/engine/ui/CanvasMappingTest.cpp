/*
 * Checks how a window size becomes a canvas whose shorter side is 720 units, and that widgets laid
 * out on that canvas land on the right window pixels. Each fitted case takes one path: fit the
 * window, give the canvas size to the world's screen, let UiRect resolve against it, then map the
 * rectangle to the window and a click back to the canvas. The remaining tests cover windows
 * without area, widgets that fill their parent, and a shift applied only to tall canvases.
 * screen_rect() depends on the canvas size, so that is set first.
 */
#include "engine/ui/CanvasMapping.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/UiRect.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

namespace {

using engine::CanvasMapping;
using engine::ScreenRect;
using engine::Vec2;

struct FitCase {
    int w, h;
    // Window pixels per canvas unit: the shorter window side over 720, so 1080 gives 1.5.
    float scale;
    Vec2 canvas;
    // In window pixels: a 220 x 100 button anchored to the bottom right corner 150, 90 in from it
    // (the basketball Shoot button), and the centred 320 x 96 Play button at 0.5, 0.55.
    ScreenRect corner_button;
    ScreenRect centre_button;
};

class CanvasMappingFit : public ::testing::TestWithParam<FitCase> {};

void expect_rect(const ScreenRect& got, const ScreenRect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-2f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-2f) << what;
}

TEST_P(CanvasMappingFit, TheCanvasCoversTheWindowAndCornersStayCorners) {
    const FitCase& c = GetParam();
    const CanvasMapping m = CanvasMapping::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(m.scale, c.scale);
    EXPECT_NEAR(m.canvas.x, c.canvas.x, 1e-2f);
    EXPECT_NEAR(m.canvas.y, c.canvas.y, 1e-2f);
    // No bars: the canvas's far corner is the window's.
    const Vec2 far = m.to_window(m.canvas);
    EXPECT_NEAR(far.x, static_cast<float>(c.w), 1e-2f);
    EXPECT_NEAR(far.y, static_cast<float>(c.h), 1e-2f);
    // to_canvas() has to undo to_window(), because widgets are laid out in canvas units while
    // clicks come in window pixels. At a scale of 1.5 this point goes out as 184.5, 684 and must
    // come back as 123, 456.
    const Vec2 p{123.0f, 456.0f};
    EXPECT_NEAR(m.to_canvas(m.to_window(p)).x, p.x, 1e-3f);
    EXPECT_NEAR(m.to_canvas(m.to_window(p)).y, p.y, 1e-3f);

    engine::World world;
    world.services().screen().set_canvas_size(m.canvas);
    auto& shoot = world.create_object("Shoot");
    auto* corner = shoot.add_component<engine::UiRect>();
    corner->anchor = {1.0f, 1.0f};
    corner->size = {220.0f, 100.0f};
    corner->offset = {-150.0f, -90.0f};
    // Only Shoot gets a Button, so it is the one widget the raycasts below can return; Play is
    // there for its layout alone.
    auto* button = shoot.add_component<engine::Button>();
    auto* centre = world.create_object("Play").add_component<engine::UiRect>();
    centre->anchor = {0.5f, 0.55f};
    centre->size = {320.0f, 96.0f};
    // On the 1560 x 720 canvas the corner button's centre is 1560 - 150 = 1410 and 720 - 90 = 630.
    // Taking off half its size gives 1300, 580, which the scale of 1.5 turns into window pixel
    // 1950, 870.
    expect_rect(m.to_window(corner->screen_rect()), c.corner_button, "corner");
    expect_rect(m.to_window(centre->screen_rect()), c.centre_button, "centre");

    // A click mapped the way input maps it lands on the button where it is drawn, and just outside
    // its drawn corner it misses.
    const ScreenRect drawn = c.corner_button;
    EXPECT_EQ(engine::ui_raycast(world, m.to_canvas({drawn.x + 2.0f, drawn.y + 2.0f})), button);
    EXPECT_EQ(engine::ui_raycast(world, m.to_canvas({drawn.x - 2.0f, drawn.y - 2.0f})), nullptr);
}

constexpr float kWide = 1080.0f / 720.0f;

INSTANTIATE_TEST_SUITE_P(
    CanvasMapping, CanvasMappingFit,
    ::testing::Values(
        // 16:9: the canvas is the window.
        FitCase{1280,
                720,
                1.0f,
                {1280.0f, 720.0f},
                {1020.0f, 580.0f, 220.0f, 100.0f},
                {480.0f, 348.0f, 320.0f, 96.0f}},
        // Portrait: the shorter side is the width; the button keeps its size and its corner.
        FitCase{720,
                1280,
                1.0f,
                {720.0f, 1280.0f},
                {460.0f, 1140.0f, 220.0f, 100.0f},
                {200.0f, 656.0f, 320.0f, 96.0f}},
        // Ultra-wide: 1.5 pixels a unit, the canvas 1560 wide; the corner button is at the far right.
        FitCase{2340,
                1080,
                kWide,
                {1560.0f, 720.0f},
                {2340.0f - 260.0f * kWide, 1080.0f - 140.0f * kWide, 220.0f * kWide, 100.0f * kWide},
                {(780.0f - 160.0f) * kWide, (396.0f - 48.0f) * kWide, 320.0f * kWide, 96.0f * kWide}}),
    [](const auto& info) {
        return support::case_name(info.index,
                                  std::to_string(info.param.w) + "x" + std::to_string(info.param.h));
    });

// Zero and negative sides are both refused with an exception, so no mapping with a zero or
// negative scale comes out.
TEST(CanvasMappingTest, AWindowWithNoAreaHasNoMapping) {
    EXPECT_THROW(CanvasMapping::fit(0, 480), engine::EngineError);
    EXPECT_THROW(CanvasMapping::fit(640, -1), engine::EngineError);
}

// With fill set, size and offset play no part: the backdrop's 1280 x 720 and the box's shift of 50
// are ignored. The box fills the panel's rectangle, which here is the whole canvas.
TEST(CanvasMappingTest, AFilledWidgetCoversItsParentWhateverItsOwnFieldsSay) {
    engine::World world;
    world.services().screen().set_canvas_size({720.0f, 1280.0f});
    auto& panel = world.create_object("Panel");
    auto* backdrop = panel.add_component<engine::UiRect>();
    backdrop->fill = true;
    backdrop->size = {1280.0f, 720.0f};
    auto* box = world.create_object("Box", &panel).add_component<engine::UiRect>();
    box->fill = true;
    box->offset = {50.0f, 50.0f};
    expect_rect(backdrop->screen_rect(), {0.0f, 0.0f, 720.0f, 1280.0f}, "backdrop");
    expect_rect(box->screen_rect(), {0.0f, 0.0f, 720.0f, 1280.0f}, "box");
}

TEST(CanvasMappingTest, APortraitShiftMovesAWidgetOnlyOnATallCanvas) {
    engine::World world;
    auto* title = world.create_object("Title").add_component<engine::UiRect>();
    title->anchor = {0.5f, 0.0f};
    title->size = {700.0f, 50.0f};
    title->offset = {0.0f, 52.0f};
    title->portrait_shift = {0.0f, 76.0f};
    const struct {
        Vec2 canvas;
        float centre_y;
    } cases[] = {{{1280.0f, 720.0f}, 52.0f}, {{1560.0f, 720.0f}, 52.0f}, {{720.0f, 1280.0f}, 128.0f}};
    // One widget is read under three canvas sizes, so its rectangle must follow the current
    // canvas. Only 720 x 1280 is taller than wide, which adds the shift: 52 + 76 = 128.
    for (const auto& c : cases) {
        world.services().screen().set_canvas_size(c.canvas);
        EXPECT_FLOAT_EQ(title->screen_rect().center().y, c.centre_y) << c.canvas.x;
        EXPECT_FLOAT_EQ(title->screen_rect().center().x, c.canvas.x * 0.5f) << c.canvas.x;
    }
}

} // namespace
