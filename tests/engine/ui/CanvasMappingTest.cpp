#include "engine/ui/CanvasMapping.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiRect.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

namespace {

using engine::CanvasMapping;
using engine::Vec2;

struct FitCase {
    int w, h;
    float scale;
    Vec2 origin;
    engine::ScreenRect button; // the Play button (320 x 96 at anchor 0.5, 0.55) in window pixels
};

class CanvasMappingFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanvasMappingFit, ScalesTheCanvasIntoTheWindowCentred) {
    const FitCase& c = GetParam();
    const CanvasMapping m = CanvasMapping::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(m.scale, c.scale);
    EXPECT_NEAR(m.origin.x, c.origin.x, 1e-3f);
    EXPECT_NEAR(m.origin.y, c.origin.y, 1e-3f);

    // The canvas's far corner lands as far from the window's far corner as its origin from (0, 0).
    const Vec2 far = m.to_window(Vec2(engine::kCanvasWidth, engine::kCanvasHeight));
    EXPECT_NEAR(far.x, static_cast<float>(c.w) - c.origin.x, 1e-3f);
    EXPECT_NEAR(far.y, static_cast<float>(c.h) - c.origin.y, 1e-3f);
    const Vec2 p{123.0f, 456.0f};
    EXPECT_NEAR(m.to_canvas(m.to_window(p)).x, p.x, 1e-3f);
    EXPECT_NEAR(m.to_canvas(m.to_window(p)).y, p.y, 1e-3f);

    engine::World world;
    auto* rect = world.create_object("Play").add_component<engine::UiRect>();
    rect->anchor = {0.5f, 0.55f};
    rect->size = {320.0f, 96.0f};
    const engine::ScreenRect r = m.to_window(rect->screen_rect());
    EXPECT_NEAR(r.x, c.button.x, 1e-2f);
    EXPECT_NEAR(r.y, c.button.y, 1e-2f);
    EXPECT_NEAR(r.width, c.button.width, 1e-2f);
    EXPECT_NEAR(r.height, c.button.height, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    CanvasMapping, CanvasMappingFit,
    ::testing::Values(FitCase{1280, 720, 1.0f, {0.0f, 0.0f}, {480.0f, 348.0f, 320.0f, 96.0f}},
                      // Letterboxed: bars of 60 pixels above and below.
                      FitCase{640, 480, 0.5f, {0.0f, 60.0f}, {240.0f, 234.0f, 160.0f, 48.0f}},
                      // Pillarboxed: 800 / 720 of the canvas, bars of 248.9 pixels left and right.
                      FitCase{1920,
                              800,
                              800.0f / 720.0f,
                              {(1920.0f - 1280.0f * 800.0f / 720.0f) * 0.5f, 0.0f},
                              {(1920.0f - 1280.0f * 800.0f / 720.0f) * 0.5f + 480.0f * 800.0f / 720.0f,
                               348.0f * 800.0f / 720.0f, 320.0f * 800.0f / 720.0f, 96.0f * 800.0f / 720.0f}}),
    [](const auto& info) {
        return support::case_name(info.index,
                                  std::to_string(info.param.w) + "x" + std::to_string(info.param.h));
    });

TEST(CanvasMappingTest, AWindowWithNoAreaHasNoMapping) {
    EXPECT_THROW(CanvasMapping::fit(0, 480), engine::EngineError);
    EXPECT_THROW(CanvasMapping::fit(640, -1), engine::EngineError);
}

} // namespace
