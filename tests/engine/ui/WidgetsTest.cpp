/*
 * Checks widgets at the component level: how a UiRect finds its rectangle, when a Button accepts a
 * click or a hold, and how a Slider keeps its value in bounds. The button tests share a fixture
 * whose listeners count clicks, presses and releases, so a call's result can be compared with what
 * the listeners saw. Where a held button is taken away, the world is stepped before the release is
 * looked for; rectangles and slider values are read straight after the fields are set.
 */
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::UiRect;

void expect_rect(const engine::ScreenRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

UiRect& rect(GameObject& o, engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset) {
    auto* r = o.add_component<UiRect>();
    r->anchor = anchor;
    r->size = size;
    r->offset = offset;
    return *r;
}

TEST(UiRectTest, ResolvesAgainstTheNearestAncestorRect) {
    engine::World world;
    GameObject& panel = world.create_object("Panel");
    rect(panel, {0.5f, 0.5f}, {400, 200}, {0, 0});
    // The holder has no rectangle of its own, so the corner badge measures from the panel.
    GameObject& holder = world.create_object("Holder", &panel);
    GameObject& badge = world.create_object("Badge", &holder);
    UiRect& corner = rect(badge, {1, 1}, {50, 50}, {-25, -25});
    // The panel spans 440..840 by 260..460 on the default 1280 x 720 canvas. Its bottom right
    // corner plus the offset of -25 puts the badge's centre at 815, 435, and half its size off
    // that gives 790, 410.
    expect_rect(panel.get_component<UiRect>()->screen_rect(), 440, 260, 400, 200);
    expect_rect(corner.screen_rect(), 790, 410, 50, 50);
    // Top left of the canvas itself when no ancestor has a rectangle, y pointing down.
    GameObject& loose = world.create_object("Loose");
    expect_rect(rect(loose, {0, 1}, {100, 40}, {50, -20}).screen_rect(), 0, 680, 100, 40);
}

class ButtonTest : public ::testing::Test {
public: // the cases below reach in through plain functions
    engine::World world;
    GameObject& menu = world.create_object("Menu");
    GameObject& pad_object = world.create_object("Pad", &menu);
    engine::Button& pad = *pad_object.add_component<engine::Button>();
    int clicks = 0, presses = 0, releases = 0;

    void SetUp() override {
        pad.on_click.add_listener([this] { ++clicks; });
        pad.on_press.add_listener([this] { ++presses; });
        pad.on_release.add_listener([this] { ++releases; });
    }
};

TEST_F(ButtonTest, ClickReachesOnlyAButtonThatCanReceiveIt) {
    const struct {
        const char* name;
        bool parent_active, self_active, interactable, enabled, clicked;
    } cases[] = {
        {"ready", true, true, true, true, true},
        {"inactive", true, false, true, true, false},
        {"parent inactive", false, true, true, true, false},
        {"not interactable", true, true, false, true, false},
        {"component disabled", true, true, true, false, false},
    };
    for (const auto& c : cases) {
        // One button serves all the rows, so each row sets all four switches and clears the count;
        // nothing carries over from the row before.
        menu.set_active(c.parent_active);
        pad_object.set_active(c.self_active);
        pad.interactable = c.interactable;
        pad.set_enabled(c.enabled);
        clicks = 0;
        EXPECT_EQ(pad.click(), c.clicked) << c.name;
        EXPECT_EQ(clicks, c.clicked ? 1 : 0) << c.name;
    }
}

TEST_F(ButtonTest, OnlyAButtonThatReportsHoldingIsPressed) {
    // Without reports_held a press is refused. Once the button is held, a second press is refused,
    // and so is a second release, so each listener has run once.
    EXPECT_FALSE(pad.press());
    pad.reports_held = true;
    EXPECT_TRUE(pad.press());
    EXPECT_FALSE(pad.press()); // already held
    EXPECT_TRUE(pad.held());
    EXPECT_TRUE(pad.release());
    EXPECT_FALSE(pad.release());
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
}

TEST_F(ButtonTest, HeldButtonIsReleasedWhenItCanNoLongerBeTouched) {
    pad.reports_held = true;
    const struct {
        const char* name;
        void (*take_away)(ButtonTest&);
        void (*give_back)(ButtonTest&);
    } cases[] = {
        {"object deactivated", [](ButtonTest& t) { t.pad_object.set_active(false); },
         [](ButtonTest& t) { t.pad_object.set_active(true); }},
        {"parent deactivated", [](ButtonTest& t) { t.menu.set_active(false); },
         [](ButtonTest& t) { t.menu.set_active(true); }},
        {"component disabled", [](ButtonTest& t) { t.pad.set_enabled(false); },
         [](ButtonTest& t) { t.pad.set_enabled(true); }},
        {"made non-interactable", [](ButtonTest& t) { t.pad.interactable = false; },
         [](ButtonTest& t) { t.pad.interactable = true; }},
    };
    world.step(1 / 60.0f);
    for (const auto& c : cases) {
        releases = 0;
        ASSERT_TRUE(pad.press()) << c.name;
        c.take_away(*this);
        // The release comes without a call to release(): by the end of this step the button has
        // let go, and the listener has run once. Until the button is given back, a new press is
        // refused.
        world.step(1 / 60.0f);
        EXPECT_FALSE(pad.held()) << c.name;
        EXPECT_EQ(releases, 1) << c.name;
        EXPECT_FALSE(pad.press()) << c.name;
        c.give_back(*this);
    }
}

TEST_F(ButtonTest, HeldButtonIsReleasedWhenDestroyed) {
    pad.reports_held = true;
    ASSERT_TRUE(pad.press());
    world.destroy(menu);
    world.step(1 / 60.0f);
    // The pad goes with its parent, so it must not be used now; the count lives in the fixture and
    // can still be read.
    EXPECT_EQ(releases, 1);
}

TEST(SliderTest, ValueStaysWithinItsBounds) {
    // The fraction is (value - min) / (max - min), which also works reversed: (2.5 - 10) / (0 -
    // 10) = 0.75. Equal bounds would make that a division by zero, and the result is 0 instead;
    // infinity is clamped to the maximum.
    const struct {
        float min, max, set, value, normalized;
    } cases[] = {
        {0, 10, 5, 5, 0.5f}, {0, 10, 15, 10, 1},     {0, 10, -5, 0, 0}, {10, 0, 2.5f, 2.5f, 0.75f},
        {10, 0, 20, 10, 0}, // reversed: full at the minimum end
        {3, 3, 7, 3, 0},     {0, 1, INFINITY, 1, 1},
    };
    for (const auto& c : cases) {
        engine::World world;
        auto* s = world.create_object("Volume").add_component<engine::Slider>();
        s->min = c.min;
        s->max = c.max;
        s->set_value(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.value) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_FLOAT_EQ(s->normalized(), c.normalized) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST(SliderTest, ValueFollowsBoundsSetAfterIt) {
    engine::World world;
    GameObject& o = world.create_object("Volume");
    auto* s = o.add_component<engine::Slider>();
    s->max = 10;
    s->set_value(8);
    s->max = 5;
    // No set_value() call follows the new maximum, so the bound has to hold when the value is
    // read: 8 comes back as 5.
    EXPECT_FLOAT_EQ(s->value(), 5);
    EXPECT_FLOAT_EQ(s->normalized(), 1);
    // As a scene file or the scenario runner would write it.
    o.get_component<engine::Slider>()->class_info()->find_field("value")->assign(*s, 40.0f);
    EXPECT_FLOAT_EQ(s->value(), 5);
    // NaN is on neither side of a bound, so clamping could not settle it; it is refused and the
    // earlier value stays.
    EXPECT_THROW(s->set_value(std::nanf("")), engine::EngineError);
    EXPECT_FLOAT_EQ(s->value(), 5);
}

} // namespace
