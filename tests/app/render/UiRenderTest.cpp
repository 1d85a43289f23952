/*
 * Draws small UI scenes into an offscreen window and checks the pixels that come back. A test
 * builds its widgets under the canvas of its own fresh world, calls draw(), and samples the
 * captured picture at canvas coordinates or counts pixels over the whole window. The GL context
 * and the renderer are shared by the suite, so what one test leaves in the back buffer has to be
 * cleared before the next picture. Expected positions follow from anchor and size on a 1280 x 720
 * canvas shown at half scale.
 */
#include "app/render/GlContext.h"
#include "app/render/Screenshot.h"
#include "app/render/UiRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace app {
namespace {

using engine::Vec2;
using engine::Vec4;
using Pixel = std::array<std::uint8_t, 4>;

// Half size: canvas (x, y) shows at window (x / 2, y / 2).
constexpr int kW = 640, kH = 360;

::testing::AssertionResult near_color(Pixel p, Vec4 c) {
    // Alpha is not compared. Each channel may be off by 3 of 255: 0.5 becomes 128, so 125 to 131
    // pass.
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(p[i]) - static_cast<int>(c[static_cast<int>(i)] * 255.0f + 0.5f)) > 3)
            return ::testing::AssertionFailure()
                   << "pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << " is not " << c.x
                   << "," << c.y << "," << c.z;
    return ::testing::AssertionSuccess();
}

// One offscreen window for the suite; every test draws into the same back buffer.
class UiRenderTest : public ::testing::Test {
protected:
    // The video driver has to be chosen before the context opens its window, and the context has
    // to exist before the renderer is built; teardown runs in the opposite order.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings settings;
        settings.width = kW;
        settings.height = kH;
        settings.offscreen = true;
        context_ = std::make_unique<GlContext>(settings);
        renderer_ = std::make_unique<UiRenderer>(kUiFontFile);
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        context_.reset();
    }

    engine::World world;
    // Declared after world because members are initialised in that order and this one is created
    // from it.
    engine::GameObject& canvas = world.create_object("Canvas");

    // Without a parent the widget hangs directly under the canvas.
    engine::GameObject& widget(const std::string& name, Vec2 anchor, Vec2 size,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject& o = world.create_object(name, parent ? parent : &canvas);
        auto* r = o.add_component<engine::UiRect>();
        r->anchor = anchor;
        r->size = size;
        return o;
    }
    engine::Image& image(engine::GameObject& o, Vec4 color) {
        auto* i = o.add_component<engine::Image>();
        i->color = color;
        return *i;
    }
    // Clearing to opaque black first makes kBlack mean "nothing drawn here" and gives translucent
    // widgets a known backdrop.
    Screenshot draw(const engine::Button* pressed = nullptr) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer_->draw(world, kW, kH, pressed);
        return Screenshot::capture(kW, kH);
    }
    static Pixel at(const Screenshot& s, Vec2 canvas) {
        return s.pixel(static_cast<int>(canvas.x * 0.5f), static_cast<int>(canvas.y * 0.5f));
    }

    static std::unique_ptr<GlContext> context_;
    static std::unique_ptr<UiRenderer> renderer_;
};

std::unique_ptr<GlContext> UiRenderTest::context_;
std::unique_ptr<UiRenderer> UiRenderTest::renderer_;

const Vec4 kRed{1, 0, 0, 1}, kBlack{0, 0, 0, 1};

TEST_F(UiRenderTest, APanelCoversItsRectangleOfTheCanvas) {
    canvas.add_component<engine::UiRect>()->size = {1280, 720};
    image(widget("Panel", {0.5f, 0.5f}, {400, 200}), kRed);
    const Screenshot shot = draw();
    EXPECT_TRUE(near_color(at(shot, {640, 360}), kRed));
    // The panel spans canvas x 440 to 840 and y 260 to 460, so this point is 4 units, or 2 window
    // pixels, in from both edges.
    EXPECT_TRUE(near_color(at(shot, {444, 264}), kRed));   // just inside its corner
    EXPECT_TRUE(near_color(at(shot, {430, 360}), kBlack)); // just left of it
}

TEST_F(UiRenderTest, TransformsMoveScaleAndFadeWhatTheyAnimate) {
    engine::GameObject& moved = widget("Moved", {0.25f, 0.5f}, {200, 200});
    image(moved, kRed);
    // The local position is an offset from the laid-out centre (320, 360), with y growing
    // downwards: -200 puts the centre at (320, 160). At half scale the widget spans x 270 to 370,
    // so 380 is outside, though full width would reach 420.
    moved.transform().set_local_position({0, -200, 0});
    moved.transform().set_local_scale({0.5f, 0.5f, 1});
    engine::GameObject& faded = widget("Faded", {0.75f, 0.5f}, {200, 200});
    image(faded, {1, 1, 1, 0.5f});
    const Screenshot shot = draw();
    EXPECT_TRUE(near_color(at(shot, {320, 360}), kBlack)); // where it was laid out
    EXPECT_TRUE(near_color(at(shot, {320, 160}), kRed));   // where it moved
    EXPECT_TRUE(near_color(at(shot, {380, 160}), kBlack)); // past its halved width
    EXPECT_TRUE(near_color(at(shot, {960, 360}), {0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(UiRenderTest, ButtonsShowPressedAndNotInteractable) {
    const Vec4 green{0.2f, 0.8f, 0.4f, 1};
    engine::GameObject& a = widget("A", {0.25f, 0.5f}, {200, 100});
    image(a, green);
    auto* pressed = a.add_component<engine::Button>();
    engine::GameObject& b = widget("B", {0.75f, 0.5f}, {200, 100});
    image(b, green);
    b.add_component<engine::Button>()->interactable = false;
    const Pixel normal = at(draw(), {320, 360});
    // Pressed is not a state of the button here: the caller names the pressed one on each draw.
    const Screenshot shot = draw(pressed);
    const Pixel down = at(shot, {320, 360}), greyed = at(shot, {960, 360});
    EXPECT_LT(down[1], normal[1] - 30);
    EXPECT_LT(greyed[1], normal[1] - 60); // half alpha over black, and greyer
    // Fading alone would leave exactly half the normal red, so the extra 10 shows that the colour
    // also moved towards grey.
    EXPECT_GT(greyed[0], normal[0] * 0.5f + 10);
}

TEST_F(UiRenderTest, ASliderFillsByItsValue) {
    engine::GameObject& with_fill = widget("Loading", {0.5f, 0.25f}, {800, 40});
    image(with_fill, {0.2f, 0.2f, 0.2f, 1});
    with_fill.add_component<engine::Slider>()->set_value(0.25f);
    // The child is as wide as the whole bar, so only the slider's value can end the red at a
    // quarter.
    image(widget("Fill", {0.5f, 0.5f}, {800, 40}, &with_fill), kRed);
    engine::GameObject& plain = widget("Volume", {0.5f, 0.75f}, {800, 40});
    image(plain, {0.2f, 0.2f, 0.2f, 1});
    plain.add_component<engine::Slider>()->set_value(0.75f);
    const Screenshot shot = draw();
    // The bars run from x 240 to 1040: a quarter is 440, three quarters 840.
    EXPECT_TRUE(near_color(at(shot, {420, 180}), kRed));
    EXPECT_TRUE(near_color(at(shot, {460, 180}), {0.2f, 0.2f, 0.2f, 1}));
    // With no fill child, the filled part is expected in the renderer's own colour.
    EXPECT_TRUE(near_color(at(shot, {820, 540}), UiRenderer::kFillColor));
    EXPECT_TRUE(near_color(at(shot, {860, 540}), {0.2f, 0.2f, 0.2f, 1}));
}

TEST_F(UiRenderTest, ALabelInksOnlyInsideItsRectangle) {
    engine::GameObject& label = widget("Label", {0.5f, 0.5f}, {400, 120});
    auto* text = label.add_component<engine::Text>();
    text->text = "a label long enough to wrap onto a few lines and shrink to fit";
    text->font_size = 60;
    const Screenshot shot = draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Pixel p = shot.pixel(x, y);
            // Skips the black background and the faintest edge pixels.
            if (p[0] + p[1] + p[2] < 60) continue;
            // The rectangle is canvas 440..840 x 300..420: window 220..420 x 150..210.
            (x >= 220 && x < 420 && y >= 150 && y < 210 ? inside : outside) += 1;
        }
    // Guards against an empty picture, which would pass the outside check.
    EXPECT_GT(inside, 400);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(renderer_->draw_calls(), 1);
}

TEST_F(UiRenderTest, AnOutlinedLabelHasARimOfItsOutlineColourAndAPlainOneNone) {
    engine::GameObject& label = widget("Callout", {0.5f, 0.5f}, {600, 160});
    auto* text = label.add_component<engine::Text>();
    text->text = "10 + points";
    text->font_size = 80;
    // Redraws on each call, so changes made to the text in between are seen.
    const auto rim_pixels = [&] {
        const Screenshot shot = draw();
        int red = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Pixel p = shot.pixel(x, y);
                if (p[0] > 120 && p[1] < 40 && p[2] < 40) ++red;
            }
        return red;
    };
    EXPECT_EQ(rim_pixels(), 0);
    text->outline_color = kRed;
    text->outline = 4;
    EXPECT_GT(rim_pixels(), 200);
    // A rim with no alpha draws nothing.
    text->outline_color.w = 0;
    // The width is still 4, so alpha alone removes the rim.
    EXPECT_EQ(rim_pixels(), 0);
}

} // namespace
} // namespace app
