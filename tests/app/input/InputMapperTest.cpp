/*
 * Hand-built SDL events go through one InputMapper, and the tests check what comes out on three
 * sides: the world's input state, the callbacks of real engine buttons, and the calls made to an
 * InputListener. The helper functions take positions in canvas units and turn them into what SDL
 * would report for a half-size window, so expectations can be written in canvas units as well. The
 * fixture owns a small world with two buttons, one tapped and one held, and counts their
 * callbacks. Frames are advanced by hand: end_frame() clears the mapper's per-frame wheel and drag
 * values, while world.step() comes before the questions about key and pointer state for a frame.
 */
#include "app/input/InputMapper.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Services.h"
#include "engine/ui/AdPlaceholder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using engine::Vec2;

// Every call is put into one list as text, so comparing the whole list checks the order of the
// calls and that no extra one was made, as well as their values.
class FakeListener : public InputListener {
public:
    std::vector<std::string> said;
    void tapped(const std::string& p) override { said.push_back("tapped " + p); }
    void pressed(const std::string& p) override { said.push_back("pressed " + p); }
    void released(const std::string& p) override { said.push_back("released " + p); }
    void key(const std::string& name) override { said.push_back("key " + name); }
    void axis(const std::string& name, float v) override {
        // std::to_string prints six decimals, which is why the expected lines read like "axis
        // Horizontal -1.000000".
        said.push_back("axis " + name + " " + std::to_string(v));
    }
    void pointer(bool down) override { said.push_back(down ? "pointer down" : "pointer up"); }
};

// A 640 x 360 window: the 1280 x 720 canvas covers it at half size, so canvas (x, y) is at window
// (x / 2, y / 2).
constexpr int kW = 640, kH = 360;
Vec2 window_of(Vec2 canvas) {
    return canvas * 0.5f;
}

// SDL_Event is a union, so the position has to go into the member that belongs to the type: motion
// for a move, button for a down or up. The button is the left one in each case.
SDL_Event mouse(Uint32 type, Vec2 canvas, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    const Vec2 w = window_of(canvas);
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        // SDL's mouse positions are whole pixels, so the cast drops a fraction. Canvas 700 becomes
        // 350 and maps back to 700 exactly, but 701 would become 350.5, then 350, and come back as
        // 700. Use even canvas coordinates where a test compares exactly.
        e.motion.x = static_cast<Sint32>(w.x);
        e.motion.y = static_cast<Sint32>(w.y);
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(w.x);
        e.button.y = static_cast<Sint32>(w.y);
    }
    return e;
}

SDL_Event finger(Uint32 type, Vec2 canvas, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives touches as a share of the window rather than pixels: canvas x 700 is pixel 350,
    // and 350 / 640 is 0.546875. Nothing is rounded to a pixel here, though the division can leave
    // a small float error.
    e.tfinger.x = window_of(canvas).x / kW;
    e.tfinger.y = window_of(canvas).y / kH;
    return e;
}

SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event wheel(float notches, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// Play (540..740 x 310..410) in the middle of the canvas, and a movement pad at its left.
class InputMapperTest : public ::testing::Test {
protected:
    engine::World world;
    // Members are initialised in the order they are declared, and button() uses both world and
    // canvas, so these two must stay above play and pad. The mapper likewise comes after the world
    // and listener it is given.
    engine::GameObject& canvas = world.create_object("Canvas");
    engine::Button& play = button("Play", {0.5f, 0.5f});
    engine::Button& pad = button("Pad", {0.1f, 0.5f});
    FakeListener listener;
    InputMapper mapper{world, &listener};
    // presses and releases count the pad's callbacks alone; clicks counts Play's.
    int clicks = 0, pad_clicks = 0, presses = 0, releases = 0;

    const Vec2 on_play{640.0f, 360.0f};
    const Vec2 also_on_play{700.0f, 400.0f};
    const Vec2 on_pad{128.0f, 360.0f};
    const Vec2 nowhere{1000.0f, 100.0f};

    void SetUp() override {
        // This makes the pad a held button: it reports a press and a release where Play reports a
        // click.
        pad.reports_held = true;
        play.on_click.add_listener([this] { ++clicks; });
        pad.on_click.add_listener([this] { ++pad_clicks; });
        pad.on_press.add_listener([this] { ++presses; });
        pad.on_release.add_listener([this] { ++releases; });
    }

    // The object is a child of the canvas, which gives it a path such as "/Canvas/Play" in the
    // listener's log. The anchor is a share of the canvas: {0.1, 0.5} puts the pad's centre at
    // (128, 360), so it spans 28..228 x 310..410.
    engine::Button& button(const std::string& name, Vec2 anchor) {
        engine::GameObject& o = world.create_object(name, &canvas);
        auto* r = o.add_component<engine::UiRect>();
        r->anchor = anchor;
        r->size = {200.0f, 100.0f};
        o.add_component<engine::Image>();
        return *o.add_component<engine::Button>();
    }
    void send(const SDL_Event& e) { mapper.handle(e, kW, kH); }
    void click(Vec2 down, Vec2 up) {
        send(mouse(SDL_MOUSEBUTTONDOWN, down));
        send(mouse(SDL_MOUSEBUTTONUP, up));
    }
};

TEST_F(InputMapperTest, AClickOnAButtonClicksItOnceAtTheUp) {
    send(mouse(SDL_MOUSEBUTTONDOWN, on_play));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(world.input().pointer_position(), on_play);
    send(mouse(SDL_MOUSEBUTTONUP, also_on_play));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(listener.said, (std::vector<std::string>{"pointer down", "tapped /Canvas/Play", "pointer up"}));
    EXPECT_EQ(world.input().pointer_position(), also_on_play);
}

TEST_F(InputMapperTest, OnlyADownAndUpOnTheSameButtonIsAClick) {
    click(on_play, nowhere);
    click(nowhere, on_play);
    click(on_pad, on_play);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(pad_clicks, 0);
    // The third click goes down on the pad, which logs a press and a release, so the log is
    // searched for taps instead of being compared whole.
    for (const std::string& line : listener.said)
        EXPECT_EQ(line.find("tapped"), std::string::npos) << line;
}

TEST_F(InputMapperTest, AButtonThatRefusesTheClickIsNotReportedTapped) {
    play.interactable = false;
    click(on_play, on_play);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(listener.said, (std::vector<std::string>{"pointer down", "pointer up"}));
}

// An interstitial takes every tap from the moment the service has it up, even in the frame before
// its panel is drawn: a click on the game's button is lost, the ad's own close button still works.
TEST_F(InputMapperTest, UnderAnInterstitialOnlyTheAdsOwnButtonsTakeTaps) {
    engine::GameObject& ads = world.create_object("Ads");
    ads.add_component<engine::AdPlaceholder>();
    engine::GameObject& close = world.create_object("Close", &ads);
    auto* rect = close.add_component<engine::UiRect>();
    rect->anchor = {1.0f, 0.0f};
    rect->size = {64.0f, 64.0f};
    // Anchored to the top right corner, the centre is at (1280 - 50, 0 + 50) = (1230, 50), the
    // point clicked below.
    rect->offset = {-50.0f, 50.0f};
    auto* close_button = close.add_component<engine::Button>();
    int closes = 0;
    close_button->on_click.add_listener([&] { ++closes; });
    auto& service = dynamic_cast<engine::OfflineAdService&>(world.services().ads());
    service.set_placeholders_shown(true);
    service.request_interstitial("3f2b", "", "");
    service.deliver_events(1.0);
    // Stops the test here if the ad is not up, since the clicks that follow are expected to be
    // lost only because of it.
    ASSERT_TRUE(service.covers_screen());

    click(on_play, on_play);
    click(on_pad, on_pad);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(presses, 0);
    click({1230.0f, 50.0f}, {1230.0f, 50.0f});
    EXPECT_EQ(closes, 1);

    service.close_placeholder();
    click(on_play, on_play);
    EXPECT_EQ(clicks, 1) << "the game has its taps back once the ad is gone";
}

TEST_F(InputMapperTest, TheButtonShowsPressedWhileTheHeldPointerIsOverIt) {
    EXPECT_EQ(mapper.pressed_button(), nullptr);
    send(mouse(SDL_MOUSEBUTTONDOWN, on_play));
    EXPECT_EQ(mapper.pressed_button(), &play);
    send(mouse(SDL_MOUSEMOTION, nowhere));
    EXPECT_EQ(mapper.pressed_button(), nullptr);
    send(mouse(SDL_MOUSEMOTION, also_on_play));
    EXPECT_EQ(mapper.pressed_button(), &play);
    // No event is sent between these changes, so the answer has to follow the button's present
    // state. Turning it back on restores the press, and the up still counts as a click.
    play.interactable = false;
    EXPECT_EQ(mapper.pressed_button(), nullptr);
    play.interactable = true;
    send(mouse(SDL_MOUSEBUTTONUP, also_on_play));
    EXPECT_EQ(mapper.pressed_button(), nullptr);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputMapperTest, APadIsHeldFromTheDownToTheUpWhereverItIs) {
    send(mouse(SDL_MOUSEBUTTONDOWN, on_pad));
    EXPECT_TRUE(pad.held());
    EXPECT_EQ(presses, 1);
    send(mouse(SDL_MOUSEBUTTONUP, nowhere));
    EXPECT_FALSE(pad.held());
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(pad_clicks, 0);
    EXPECT_EQ(listener.said, (std::vector<std::string>{"pointer down", "pressed /Canvas/Pad",
                                                       "released /Canvas/Pad", "pointer up"}));
}

TEST_F(InputMapperTest, OneFingerIsThePointerAndTheMouseSDLMadeOfItIsIgnored) {
    send(finger(SDL_FINGERDOWN, on_play, 7));
    send(mouse(SDL_MOUSEBUTTONDOWN, on_play, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERDOWN, on_pad, 8)); // a second finger does not take over
    // The pad would have counted a press if finger 8 had been taken as the pointer.
    EXPECT_EQ(presses, 0);
    send(finger(SDL_FINGERUP, on_pad, 8));
    EXPECT_EQ(clicks, 0);
    send(finger(SDL_FINGERMOTION, also_on_play, 7));
    EXPECT_NEAR(world.input().pointer_position().x, also_on_play.x, 0.01f);
    EXPECT_NEAR(world.input().pointer_position().y, also_on_play.y, 0.01f);
    send(finger(SDL_FINGERUP, also_on_play, 7));
    send(mouse(SDL_MOUSEBUTTONUP, also_on_play, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(clicks, 1);
    // A single "pointer down" and "pointer up" show that neither the second finger nor the mouse
    // events marked SDL_TOUCH_MOUSEID got through.
    EXPECT_EQ(listener.said, (std::vector<std::string>{"pointer down", "tapped /Canvas/Play", "pointer up"}));
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(world.input().pointer_held());
}

TEST_F(InputMapperTest, ArrowKeysStepOnceAndDriveTheAxesWithWasd) {
    send(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    send(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, true)); // the key repeating is still the one press
    EXPECT_FLOAT_EQ(world.input().axis_raw("Horizontal"), -1.0f);
    send(key(SDL_KEYDOWN, SDL_SCANCODE_D)); // both ways at once cancel out
    EXPECT_FLOAT_EQ(world.input().axis_raw("Horizontal"), 0.0f);
    send(key(SDL_KEYUP, SDL_SCANCODE_LEFT));
    EXPECT_FLOAT_EQ(world.input().axis_raw("Horizontal"), 1.0f);
    send(key(SDL_KEYDOWN, SDL_SCANCODE_W));
    send(key(SDL_KEYDOWN, SDL_SCANCODE_DOWN));
    EXPECT_FLOAT_EQ(world.input().axis_raw("Vertical"), 0.0f);
    send(key(SDL_KEYUP, SDL_SCANCODE_W));
    EXPECT_FLOAT_EQ(world.input().axis_raw("Vertical"), -1.0f);
    world.step(1.0f / 60.0f);
    // Left was let go before the step, yet its press within the frame is still reported.
    EXPECT_TRUE(world.input().key_went_down(engine::Key::Left));
    EXPECT_TRUE(world.input().key_went_down(engine::Key::Down));
    EXPECT_FALSE(world.input().key_went_down(engine::Key::Up)); // W is only the axis

    // D and Down are still held here and no key-up is sent for them. Losing the window's focus has
    // to bring both axes back to 0 by itself.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send(focus);
    EXPECT_FLOAT_EQ(world.input().axis_raw("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(world.input().axis_raw("Vertical"), 0.0f);
    EXPECT_EQ(listener.said,
              (std::vector<std::string>{"key Left", "axis Horizontal -1.000000", "axis Horizontal 0.000000",
                                        "axis Horizontal 1.000000", "axis Vertical 1.000000", "key Down",
                                        "axis Vertical 0.000000", "axis Vertical -1.000000",
                                        "axis Horizontal 0.000000", "axis Vertical 0.000000"}));
}

TEST_F(InputMapperTest, TheWheelAddsUpWithinAFrameAndResetsAfterIt) {
    send(wheel(1.0f));
    send(wheel(1.0f));
    EXPECT_FLOAT_EQ(world.input().axis_raw("Mouse ScrollWheel"), 2.0f * InputMapper::kWheelStep);
    mapper.end_frame();
    EXPECT_FLOAT_EQ(world.input().axis_raw("Mouse ScrollWheel"), 0.0f);
    mapper.end_frame(); // nothing to reset, nothing to report
    send(wheel(1.0f, true));
    EXPECT_FLOAT_EQ(world.input().axis_raw("Mouse ScrollWheel"), -InputMapper::kWheelStep);
    EXPECT_EQ(listener.said, (std::vector<std::string>{
                                 "axis Mouse ScrollWheel 0.100000", "axis Mouse ScrollWheel 0.200000",
                                 "axis Mouse ScrollWheel 0.000000", "axis Mouse ScrollWheel -0.100000"}));
}

TEST_F(InputMapperTest, AHeldPointerDragsInCanvasUnitsPerFrame) {
    send(mouse(SDL_MOUSEMOTION, {100.0f, 100.0f})); // moving without holding is no drag
    EXPECT_EQ(mapper.drag_delta(), Vec2(0.0f, 0.0f));
    EXPECT_EQ(world.input().pointer_position(), Vec2(100.0f, 100.0f));
    send(mouse(SDL_MOUSEBUTTONDOWN, {100.0f, 100.0f}));
    send(mouse(SDL_MOUSEMOTION, {140.0f, 80.0f}));
    send(mouse(SDL_MOUSEMOTION, {160.0f, 60.0f}));
    // The drag is the sum of both moves since the down: (40, -20) + (20, -20) = (60, -40). After
    // end_frame() the next move counts from (160, 60), where the pointer was left, so going to
    // (170, 60) gives (10, 0).
    EXPECT_EQ(mapper.drag_delta(), Vec2(60.0f, -40.0f));
    mapper.end_frame();
    EXPECT_EQ(mapper.drag_delta(), Vec2(0.0f, 0.0f));
    send(mouse(SDL_MOUSEMOTION, {170.0f, 60.0f}));
    EXPECT_EQ(mapper.drag_delta(), Vec2(10.0f, 0.0f));
}

// With a null listener there is nobody to report to, but taps and the wheel must still reach the
// world. The same event is reused for the up, so finger id and position match the down.
TEST(InputMapperWithoutListenerTest, StillFeedsTheGame) {
    engine::World world;
    auto& o = world.create_object("Play");
    o.add_component<engine::UiRect>();
    int clicks = 0;
    o.add_component<engine::Button>()->on_click.add_listener([&] { ++clicks; });
    InputMapper mapper(world, nullptr);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = e.tfinger.y = 0.5f;
    mapper.handle(e, kW, kH);
    e.type = SDL_FINGERUP;
    mapper.handle(e, kW, kH);
    EXPECT_EQ(clicks, 1);
    // A window of size 0 x 0 gives no scale for a position, but the wheel needs none: three
    // notches still add three steps.
    mapper.handle(wheel(3.0f), 0, 0); // a minimised window still scrolls
    EXPECT_FLOAT_EQ(world.input().axis_raw("Mouse ScrollWheel"), 3.0f * InputMapper::kWheelStep);
}

} // namespace
} // namespace app
