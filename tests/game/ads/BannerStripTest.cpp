/*
 * Checks that on two shipped screens no enabled button or visible label lies under the banner, at
 * three canvas shapes. A test loads its screen, shows the banner through the offline service and
 * steps frames until the layout has settled. The shared helper then resizes the canvas, gathers
 * the widgets' rectangles and returns the paths of those that overlap the banner. An empty list is
 * a pass; otherwise the entries name the widget and the shape.
 */
#include "engine/core/GameObject.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/AdPlaceholder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycast.h"
#include "tests/game/GameFixture.h"

#include <string>
#include <vector>

namespace {

// The shipped screens with a banner shown: it follows the player from scene to scene, so every screen
// must leave its strip clear at every window shape.
class BannerStripTest : public game_test::GameFixture {
protected:
    // The cast to a reference throws if the world runs on another ad service. Placeholders have to
    // be switched on as well, since a headless run keeps the banner panel down and there would be
    // nothing to measure.
    void show_banner() {
        auto& ads = dynamic_cast<engine::OfflineAdService&>(world.services().ads());
        ads.set_placeholders_shown(true);
        ads.show_banner(world.services().settings().banner_ad_unit, true);
    }

    // Where the widget shows, transforms (tweens) included, as the bounding box of its corners.
    static engine::ScreenRect shown_rect(const engine::WidgetPlacement& p) {
        const engine::ScreenRect& r = p.rect;
        // All four corners are transformed, because under a rotation any of them can become the
        // outermost.
        const engine::Vec2 corners[] = {p.apply({r.x, r.y}), p.apply({r.x + r.width, r.y}),
                                        p.apply({r.x, r.y + r.height}),
                                        p.apply({r.x + r.width, r.y + r.height})};
        // Starting from a real corner and not from zero keeps the box from stretching to the
        // origin.
        engine::Vec2 lo = corners[0], hi = corners[0];
        for (const engine::Vec2& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    // The comparisons are strict, so sharing an edge is no overlap: a widget that begins at y 50
    // is clear of a banner that ends at 50.
    static bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // The search begins at the object itself and climbs to the root, so the object holding the
    // placeholder counts as part of the ads too.
    static bool in_ads(const engine::GameObject& object) {
        for (const engine::GameObject* o = &object; o; o = o->parent())
            if (o->get_component<engine::AdPlaceholder>()) return true;
        return false;
    }

    // Every button and every label with text on screen that the banner's strip covers, at each shape.
    std::vector<std::string> covered_at_three_shapes() {
        std::vector<std::string> covered;
        // Landscape, portrait and a wide 2340 by 1080 window scaled to a height of 720, which
        // makes it 1560 by 720.
        for (const engine::Vec2 canvas : {engine::Vec2(1280.0f, 720.0f), engine::Vec2(720.0f, 1280.0f),
                                          engine::Vec2(2340.0f * 720.0f / 1080.0f, 720.0f)}) {
            // No frame is stepped after the resize, so the walk over the widgets has to lay them
            // out for the new size itself.
            world.services().screen().set_canvas_size(canvas);
            engine::ScreenRect banner{};
            bool banner_seen = false;
            std::vector<std::pair<std::string, engine::ScreenRect>> widgets;
            engine::for_each_widget(world, [&](engine::GameObject& o, const engine::WidgetPlacement& p) {
                if (o.name() == "Banner" && in_ads(o)) {
                    banner = shown_rect(p);
                    banner_seen = true;
                    return;
                }
                if (in_ads(o)) return;
                const auto* text = o.get_component<engine::Text>();
                // Disabled, empty or fully transparent text may lie under the strip, since nothing
                // readable is lost.
                const bool labelled = text && text->enabled() && !text->text.empty() && text->color.w > 0.0f;
                const auto* button = o.get_component<engine::Button>();
                if (labelled || (button && button->enabled())) widgets.emplace_back(o.path(), shown_rect(p));
            });
            // These checks keep the test from passing on nothing: an unseen banner would leave an
            // empty rectangle, and an unloaded screen would have no widgets to cover.
            EXPECT_TRUE(banner_seen) << "the banner is on screen";
            EXPECT_GT(widgets.size(), 5u) << "the screen's buttons and labels are found";
            // The panel's bottom edge may stop up to 4 units short of the strip's but must not
            // reach past it, or it would cover widgets laid out right below the strip.
            EXPECT_GE(banner.y + banner.height, engine::Screen::kBannerStrip - 4.0f);
            EXPECT_LE(banner.y + banner.height, engine::Screen::kBannerStrip);
            for (const auto& [path, rect] : widgets)
                if (overlap(rect, banner))
                    covered.push_back(path + " at " + std::to_string(static_cast<int>(canvas.x)) + "x" +
                                      std::to_string(static_cast<int>(canvas.y)));
        }
        return covered;
    }
};

TEST_F(BannerStripTest, TheCharacterScreenKeepsTheBannerStripClearAtThreeShapes) {
    // The scene loader needs the asset folder before it can load a scene by name.
    world.scenes().set_assets(app::find_assets());
    world.scenes().load_now("Character_Selection");
    show_banner();
    frames(90); // the carousel and its labels settle in
    EXPECT_EQ(covered_at_three_shapes(), std::vector<std::string>{});
}

TEST_F(BannerStripTest, TheLevelHudKeepsTheBannerStripClearAtThreeShapes) {
    open_shipped_level(0);
    // In play, where the HUD shows all its counters.
    frames(70);
    // Stops the test if the button refuses the click, as the checks below would then measure a
    // screen that is not in play.
    ASSERT_TRUE(component<engine::Button>("/HUD/Canvas/Skip").click());
    frames(60);
    show_banner();
    frames(1);
    EXPECT_EQ(covered_at_three_shapes(), std::vector<std::string>{});
}

} // namespace
