/*
 * Plays the shipped gameplay scene and checks what the player would see and feel: balls settling
 * on the floor, and panels, buttons and figures keeping clear of each other. Most tests open a
 * level, step frames until a tutorial or control appears, then loop over several canvas sizes and
 * compare rectangles. Widgets give their own screen rectangles, while meshes are projected through
 * the main camera by a helper. Stacking is judged from the order in which widgets are visited,
 * where a later one is drawn over an earlier one. The parameterised tests at the end repeat the
 * same checks for several levels.
 */
#include "app/program/Assets.h"
#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/UiRect.h"
#include "game/level/World_Pin.h"
#include "tests/game/GameFixture.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The shipped gameplay scene, as the player gets it.
class GameplaySceneTest : public game_test::GameFixture {
protected:
};

// A ball that leaves the hoop, misses it or bounces off the board lands on the court and stays there,
// rather than falling for ever under the floor.
TEST_F(GameplaySceneTest, ABallDroppedOnTheBasketballCourtComesToRestOnIt) {
    open_shipped_level(0);
    const auto ball_template = world.scenes().get("Basketball");
    // The drops start between 2 and 6 units up and are spread widely, so the floor is tested far
    // from the middle as well as at it.
    const engine::Vec3 spots[] = {{0, 3, 0}, {1, 4, 6.7f}, {-12, 2, -10}, {13, 6, 26}};
    std::vector<engine::GameObject*> balls;
    for (const engine::Vec3& spot : spots)
        balls.push_back(&world.instantiate(*ball_template, spot, engine::Quat(1, 0, 0, 0)));
    // Still within the cutscene, before anything freezes the game.
    frames(170);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE("dropped at " + std::to_string(spots[i].x) + " " + std::to_string(spots[i].z));
        EXPECT_NEAR(balls[i]->transform().position().y, 0.12f, 0.01f) << "the ball's radius above the floor";
        // Height alone could match a ball caught passing through that level, so its vertical speed
        // must be close to zero too.
        EXPECT_LT(std::abs(balls[i]->require_component<engine::Rigidbody>().velocity().y), 0.05f);
    }
}

} // namespace

namespace {

// The comparisons are strict, so rectangles that only touch do not overlap: one spanning 0 to 10
// and another starting at 10 are clear of each other.
bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The first shot's hint under the timing meter reads clear of it, at every window shape: on a tall
// screen the two would otherwise meet above the SHOOT button.
TEST_F(GameplaySceneTest, TheBasketballHintKeepsClearOfTheTimingMeter) {
    open_shipped_level(0);
    frames(1);
    const auto& meter = component<engine::UiRect>("/HUD/Canvas/controls/Basketball/Timing");
    const auto& hint = component<engine::UiRect>("/HUD/Canvas/controls/Basketball/Shoot/Hint");
    const auto& shoot = component<engine::UiRect>("/HUD/Canvas/controls/Basketball/Shoot");
    // The third width works out at 2340 * 720 / 1080 = 1560, a long wide screen, and the last
    // shape is the same one held upright.
    for (const engine::Vec2 canvas :
         {engine::Vec2(1280.0f, 720.0f), engine::Vec2(720.0f, 1280.0f),
          engine::Vec2(2340.0f * 720.0f / 1080.0f, 720.0f), engine::Vec2(720.0f, 1560.0f)}) {
        SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y);
        world.services().screen().set_canvas_size(canvas);
        // No frame is stepped after the size changes, so this relies on screen_rect() following
        // the canvas when it is called.
        EXPECT_FALSE(overlap(meter.screen_rect(), hint.screen_rect()));
        EXPECT_FALSE(overlap(meter.screen_rect(), shoot.screen_rect()));
        EXPECT_GE(meter.screen_rect().x, 0.0f);
        EXPECT_LE(meter.screen_rect().x + meter.screen_rect().width, canvas.x);
    }
}

// The basketball tutorial tells the player to tap SHOOT as the marker passes: its shade dims the
// court, but the button, its hint and the meter show above it, not greyed out as if they were off.
TEST_F(GameplaySceneTest, TheBasketballTutorialShadesTheCourtButNotTheControlsItNames) {
    open_shipped_level(0);
    // Waits for at most 900 frames, fifteen seconds of play, so a tutorial that fails to open ends
    // in the assertion below and not in an endless loop.
    for (int i = 0; i < 60 * 15 && !at("/HUD/Canvas/Basketball_Tutorial").active_in_scene(); ++i)
        frames(1);
    ASSERT_TRUE(at("/HUD/Canvas/Basketball_Tutorial").active_in_scene());
    std::vector<std::string> order;
    // Widgets are visited in drawing order, so a larger index in this list means drawn later and
    // therefore on top.
    engine::for_each_widget(
        world, [&](engine::GameObject& o, const engine::WidgetPlacement&) { order.push_back(o.name()); });
    const auto drawn = [&](const char* name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    const auto shade = drawn("Basketball_Tutorial");
    ASSERT_LT(shade, static_cast<std::ptrdiff_t>(order.size()));
    for (const char* control : {"Shoot", "Hint", "Timing"}) {
        SCOPED_TRACE(control);
        // A name that is missing gives an index equal to the list's size, which would pass as
        // "above the shade". This check has to come first to rule that out.
        ASSERT_LT(drawn(control), static_cast<std::ptrdiff_t>(order.size())) << "not shown";
        EXPECT_GT(drawn(control), shade) << "drawn under the tutorial's shade";
    }
}

// Where the meshes under `root` show on a canvas of that shape: the box round the projected
// corners of each active mesh, or nothing when none is in front of the camera.
std::optional<engine::ScreenRect> on_screen(const engine::Camera& camera, const engine::GameObject& root,
                                            engine::Vec2 canvas) {
    // Both stay empty until a first corner is seen, so no made-up starting extremes can leak into
    // the box.
    std::optional<engine::Vec2> lo, hi;
    // The lambda receives itself as an argument because it cannot name itself to recurse. An
    // inactive object ends its whole branch, while an object without an enabled mesh still has its
    // children visited.
    const auto visit = [&](const auto& self, const engine::GameObject& o) -> void {
        if (!o.active_in_scene()) return;
        if (const auto* mesh = o.get_component<engine::MeshRenderer>(); mesh && mesh->enabled())
            for (int i = 0; i < 8; ++i) {
                // The three low bits of i choose the sign on each axis, which gives all eight
                // corners. For i = 5 and a size of (2, 2, 2) the corner is (1, -1, 1).
                const engine::Vec3 corner =
                    0.5f * mesh->size *
                    engine::Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
                // The full world matrix is applied to each corner, so the rotation and scale of
                // every parent count towards the box.
                const engine::Vec3 world =
                    engine::Vec3(o.transform().world_matrix() * engine::Vec4(corner, 1.0f));
                // A corner with no canvas point is left out, so a mesh partly behind the camera
                // gets a box round its visible corners only.
                if (const auto seen = camera.to_canvas(world, canvas)) {
                    lo = lo ? glm::min(*lo, *seen) : *seen;
                    hi = hi ? glm::max(*hi, *seen) : *seen;
                }
            }
        for (const auto& child : o.children())
            self(self, *child);
    };
    visit(visit, root);
    // lo and hi are set together, so testing one of them covers both.
    if (!lo) return std::nullopt;
    return engine::ScreenRect{lo->x, lo->y, hi->x - lo->x, hi->y - lo->y};
}

// A wide, a tall and an extra-wide canvas of 1560 x 720, shared by several of the tests below.
const engine::Vec2 kShapes[] = {engine::Vec2(1280.0f, 720.0f), engine::Vec2(720.0f, 1280.0f),
                                engine::Vec2(2340.0f * 720.0f / 1080.0f, 720.0f)};

// The basketball tutorial leaves the arena's scoreboard in view at every window shape, and the
// figure pinned on that scoreboard, like anything pinned on the world, shows under every panel,
// plate and button rather than over their edges.
TEST_F(GameplaySceneTest, TheBasketballTutorialLeavesTheScoreboardClearAndPinnedFiguresUnderPanels) {
    open_shipped_level(0);
    for (int i = 0; i < 60 * 15 && !at("/HUD/Canvas/Basketball_Tutorial").active_in_scene(); ++i)
        frames(1);
    ASSERT_TRUE(at("/HUD/Canvas/Basketball_Tutorial").active_in_scene());
    const auto* camera = engine::Camera::main_camera(world);
    ASSERT_NE(camera, nullptr);
    for (const engine::Vec2 canvas : kShapes) {
        SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y);
        world.services().screen().set_canvas_size(canvas);
        // The frame gives anything that adjusts to the canvas shape a chance to do so before
        // rectangles are measured.
        frames(1);
        const engine::ScreenRect box =
            component<engine::UiRect>("/HUD/Canvas/Basketball_Tutorial/Box").screen_rect();
        // Each part is measured by itself, so a failure names the part, and one that cannot be
        // seen is not masked by the other.
        for (const char* part : {"Board", "Trim"}) {
            const auto board =
                on_screen(*camera, at(std::string("/Levels/Basketball/Scenery/Scoreboard/") + part), canvas);
            ASSERT_TRUE(board.has_value()) << part;
            EXPECT_FALSE(overlap(*board, box)) << part << " at " << board->x << ", " << board->y << " size "
                                               << board->width << " x " << board->height;
        }
        // The walk goes from bottom to top. Once an image that is not on a pin has been visited,
        // any pinned widget that follows is drawn over it and its path is recorded. Collecting
        // paths lets a failure list every offender.
        std::vector<std::string> pinned;
        bool panel_seen = false;
        engine::for_each_widget(world, [&](engine::GameObject& o, const engine::WidgetPlacement&) {
            bool on_pin = false;
            // The pin may sit on any ancestor, so the search climbs from the widget itself up to
            // the root and stops at the first one found.
            for (const engine::GameObject* p = &o; p && !on_pin; p = p->parent())
                on_pin = p->get_component<game::World_Pin>() != nullptr;
            if (on_pin && panel_seen) pinned.push_back(o.path());
            if (!on_pin && o.get_component<engine::Image>()) panel_seen = true;
        });
        EXPECT_EQ(pinned, std::vector<std::string>{}) << "drawn after a panel, so over it";
    }
}

// The timing meter stands beside the player, not across them, and clear of the SHOOT button and its
// hint, at every window shape (a 4:3 tablet and a square window too): it is read while the player
// watches the shot go up, and tapped beside.
TEST_F(GameplaySceneTest, TheTimingMeterKeepsClearOfThePlayerAndTheButton) {
    open_shipped_level(0);
    for (int i = 0; i < 60 * 15 && !at("/HUD/Canvas/controls/Basketball/Timing").active_in_scene(); ++i)
        frames(1);
    ASSERT_TRUE(at("/HUD/Canvas/controls/Basketball/Timing").active_in_scene());
    const auto* camera = engine::Camera::main_camera(world);
    ASSERT_NE(camera, nullptr);
    // The shared shapes are copied so that 4:3 and square canvases can be added for this test
    // alone. These leave less width beside the player than the wide ones do.
    std::vector<engine::Vec2> shapes(std::begin(kShapes), std::end(kShapes));
    shapes.emplace_back(960.0f, 720.0f);
    shapes.emplace_back(720.0f, 720.0f);
    for (const engine::Vec2 canvas : shapes) {
        SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y);
        world.services().screen().set_canvas_size(canvas);
        frames(1);
        const auto player = on_screen(*camera, at("/Player"), canvas);
        ASSERT_TRUE(player.has_value());
        // A tiny or misplaced box would pass the overlap check without proving anything, so the
        // figure must have a believable height first.
        EXPECT_GT(player->height, 60.0f) << "the player's figure is found";
        const engine::ScreenRect meter =
            component<engine::UiRect>("/HUD/Canvas/controls/Basketball/Timing").screen_rect();
        EXPECT_FALSE(overlap(meter, *player))
            << "player at " << player->x << ", " << player->y << " size " << player->width << " x "
            << player->height << "; meter at " << meter.x << ", " << meter.y;
        for (const char* path :
             {"/HUD/Canvas/controls/Basketball/Shoot", "/HUD/Canvas/controls/Basketball/Shoot/Hint"}) {
            const engine::ScreenRect control = component<engine::UiRect>(path).screen_rect();
            EXPECT_FALSE(overlap(meter, control)) << path << " at " << control.x << ", " << control.y
                                                  << "; meter at " << meter.x << ", " << meter.y;
        }
        EXPECT_GE(meter.x, 0.0f) << "the meter is whole on screen";
        EXPECT_LE(meter.x + meter.width, canvas.x) << "the meter is whole on screen";
    }
}

// The frisbee tutorial names the < and > walk buttons: while it is up they show where the buttons
// will be, clear of its panel and of its PLAY, at every window shape; once it closes the buttons
// themselves stand there.
TEST_F(GameplaySceneTest, TheFrisbeeTutorialShowsTheWalkButtonsItNames) {
    open_shipped_level(4);
    const std::string tutorial = "/Levels/Frisbee/UI/Tutorial";
    for (int i = 0; i < 60 * 15 && !at(tutorial).active_in_scene(); ++i)
        frames(1);
    ASSERT_TRUE(at(tutorial).active_in_scene());
    // Taken once, because the wording does not depend on the canvas; it is searched below for each
    // glyph.
    const std::string named = component<engine::Text>(tutorial + "/Box/Text").text;
    const std::pair<const char*, const char*> walks[] = {{"<", "/Levels/Frisbee/UI/Controls/Left"},
                                                         {">", "/Levels/Frisbee/UI/Controls/Right"}};
    // Finds visible labels that read exactly as the glyph and sit directly on an image, and
    // returns the rectangle of that image. The plate is what has to be compared with the button,
    // since the label may have a different extent.
    const auto shown_with = [&](const char* glyph) {
        std::vector<engine::ScreenRect> found;
        engine::for_each_widget(world, [&](engine::GameObject& o, const engine::WidgetPlacement&) {
            const auto* text = o.get_component<engine::Text>();
            if (text && text->enabled() && text->text == glyph && o.parent() &&
                o.parent()->get_component<engine::Image>())
                found.push_back(o.parent()->require_component<engine::UiRect>().screen_rect());
        });
        return found;
    };
    for (const engine::Vec2 canvas : kShapes) {
        world.services().screen().set_canvas_size(canvas);
        const engine::ScreenRect box = component<engine::UiRect>(tutorial + "/Box").screen_rect();
        const engine::ScreenRect go = component<engine::UiRect>(tutorial + "/Go").screen_rect();
        for (const auto& [glyph, button] : walks) {
            SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y << ", " << glyph);
            ASSERT_NE(named.find(glyph), std::string::npos) << "the tutorial names it";
            const std::vector<engine::ScreenRect> shown = shown_with(glyph);
            // One match means that only the tutorial's own copy is visible. A second would mean
            // the real button was showing at the same time, and none would leave shown[0] below
            // with nothing to read.
            ASSERT_EQ(shown.size(), 1u) << "shown once while the tutorial is up";
            // The button's rectangle is read by path, so it can be compared even though the walk
            // over visible widgets does not find the button yet.
            const engine::ScreenRect real = component<engine::UiRect>(button).screen_rect();
            EXPECT_NEAR(shown[0].x, real.x, 0.5f);
            EXPECT_NEAR(shown[0].y, real.y, 0.5f);
            EXPECT_NEAR(shown[0].width, real.width, 0.5f);
            EXPECT_FALSE(overlap(shown[0], box));
            EXPECT_FALSE(overlap(shown[0], go));
        }
    }
    // The click must report success, and the frame after it lets the closing take effect before
    // the buttons are looked up.
    ASSERT_TRUE(component<engine::Button>(tutorial + "/Go").click());
    frames(1);
    for (const auto& [glyph, button] : walks) {
        SCOPED_TRACE(glyph);
        EXPECT_TRUE(at(button).active_in_scene()) << "the button itself, now it can be pressed";
        // Still one match, but now it is the real button: the tutorial's copy has to vanish as the
        // button appears, or there would be two.
        EXPECT_EQ(shown_with(glyph).size(), 1u);
    }
}

} // namespace

namespace {

// What the first attempt's tutorial talks about, and the player, stay in view around its panel and
// the control that closes it, at every window shape.
struct Tutorial {
    int level;
    const char* panel;
    // Widgets that, together with the panel's Box, must not cover any of the points listed below.
    std::vector<const char*> controls;
    std::vector<std::pair<const char*, float>> shown; // points of the scene, raised by a height
};

// Each parameter gives one level, and every TEST_P on this fixture runs once for each of them.
class TutorialPlacementTest : public GameplaySceneTest, public ::testing::WithParamInterface<Tutorial> {};

TEST_P(TutorialPlacementTest, TheTargetAndThePlayerStayVisibleBesideThePanel) {
    const Tutorial& t = GetParam();
    open_shipped_level(t.level);
    for (int i = 0; i < 60 * 15 && !at(t.panel).active_in_scene(); ++i)
        frames(1);
    ASSERT_TRUE(at(t.panel).active_in_scene());
    const auto* camera = engine::Camera::main_camera(world);
    ASSERT_NE(camera, nullptr);
    // Only the panel's Box counts as a cover, not the panel object that holds it. The pointers are
    // gathered once, and their rectangles are read afresh for every canvas.
    std::vector<const engine::UiRect*> covers{&component<engine::UiRect>(std::string(t.panel) + "/Box")};
    for (const char* control : t.controls)
        covers.push_back(&component<engine::UiRect>(control));
    for (const engine::Vec2 canvas : {engine::Vec2(1280.0f, 720.0f), engine::Vec2(720.0f, 1280.0f),
                                      engine::Vec2(2340.0f * 720.0f / 1080.0f, 720.0f)}) {
        world.services().screen().set_canvas_size(canvas);
        for (const auto& [path, height] : t.shown) {
            SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y << ", " << path);
            // The height is added along world y, so one object can be tested at several levels:
            // the player at 0.1 and 1.7 covers points near the feet and the head.
            const std::optional<engine::Vec2> seen =
                camera->to_canvas(at(path).transform().position() + engine::Vec3(0.0f, height, 0.0f), canvas);
            ASSERT_TRUE(seen.has_value());
            // Having a canvas point only means the projection worked; it may still lie outside the
            // canvas, so the limits are tested separately.
            EXPECT_TRUE(seen->x >= 0.0f && seen->x <= canvas.x && seen->y >= 0.0f && seen->y <= canvas.y)
                << "off the screen at " << seen->x << ", " << seen->y;
            for (const engine::UiRect* cover : covers)
                EXPECT_FALSE(cover->screen_rect().contains(*seen))
                    << "under " << cover->game_object().name() << " at " << seen->x << ", " << seen->y;
        }
    }
}

// Pausing under a tutorial: the pause panel shows whole and on top at every window shape, with no
// part of the tutorial round it; resuming brings the tutorial back, still holding the game.
TEST_P(TutorialPlacementTest, PausingPutsTheTutorialAsideForAWholePausePanel) {
    const Tutorial& t = GetParam();
    open_shipped_level(t.level);
    for (int i = 0; i < 60 * 15 && !at(t.panel).active_in_scene(); ++i)
        frames(1);
    ASSERT_TRUE(at(t.panel).active_in_scene());
    ASSERT_TRUE(component<engine::Button>("/HUD/Canvas/controls/Pause").click());
    frames(1);
    const engine::GameObject& pause = at("/HUD/Canvas/Pause_Panel");
    ASSERT_TRUE(pause.active_in_scene());
    // True for the top object itself as well as for anything below it, because the climb starts at
    // o. Objects are compared by address, so equal names elsewhere cannot confuse it.
    const auto within = [](const engine::GameObject& o, const engine::GameObject& top) {
        for (const engine::GameObject* p = &o; p; p = p->parent())
            if (p == &top) return true;
        return false;
    };
    // A group that only lays its children out draws nothing itself.
    const auto shows = [](const engine::GameObject& o) {
        // Something counts as drawn if it has an enabled image that is not fully transparent or an
        // enabled text that is not empty.
        const auto* image = o.get_component<engine::Image>();
        const auto* text = o.get_component<engine::Text>();
        return (image && image->enabled() && image->color.w > 0.0f) ||
               (text && text->enabled() && !text->text.empty());
    };
    for (const engine::Vec2 canvas : {engine::Vec2(1280.0f, 720.0f), engine::Vec2(720.0f, 1280.0f),
                                      engine::Vec2(2340.0f * 720.0f / 1080.0f, 720.0f)}) {
        SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y);
        world.services().screen().set_canvas_size(canvas);
        const engine::ScreenRect box = component<engine::UiRect>("/HUD/Canvas/Pause_Panel/Box").screen_rect();
        EXPECT_TRUE(box.x >= 0.0f && box.y >= 0.0f && box.x + box.width <= canvas.x &&
                    box.y + box.height <= canvas.y);
        bool pause_drawn = false;
        // One walk makes two checks. Any widget of the tutorial that is visited at all is a
        // failure. After the pause panel has been reached, a widget from elsewhere that draws
        // something and overlaps its box would cover it; widgets visited earlier lie underneath
        // and are ignored.
        engine::for_each_widget(world, [&](engine::GameObject& o, const engine::WidgetPlacement& p) {
            EXPECT_FALSE(within(o, at(t.panel))) << o.path() << " shows while paused";
            if (&o == &pause)
                pause_drawn = true;
            else if (pause_drawn && !within(o, pause) && shows(o) && overlap(p.rect, box))
                ADD_FAILURE() << o.path() << " draws over the pause panel";
        });
        // If the panel were never visited, the covering check above would never run and would seem
        // to pass.
        EXPECT_TRUE(pause_drawn);
    }
    ASSERT_TRUE(component<engine::Button>("/HUD/Canvas/Pause_Panel/Box/Resume").click());
    frames(1);
    EXPECT_TRUE(at(t.panel).active_in_scene()) << "back on resume";
    EXPECT_FALSE(pause.active_in_scene());
    // Resuming must not simply put the scale back to 1, because the tutorial was already holding
    // time at zero when the pause began.
    EXPECT_EQ(world.time().scale(), 0.0f) << "the tutorial still holds the game";
}

// Fields go in the order level, panel, controls, points. Basketball is closed with its SHOOT
// button, so that is its control, while the others list their Go button. Every entry includes the
// player at two heights plus the targets of that level, such as both posts and the bar of the
// soccer goal.
INSTANTIATE_TEST_SUITE_P(Levels, TutorialPlacementTest,
                         ::testing::Values(Tutorial{0,
                                                    "/HUD/Canvas/Basketball_Tutorial",
                                                    {"/HUD/Canvas/controls/Basketball/Shoot"},
                                                    {{"/Levels/Basketball/Hoop/Rim", 0.0f},
                                                     {"/Levels/Basketball/Hoop/Board", 0.0f},
                                                     {"/Player", 0.1f},
                                                     {"/Player", 1.7f}}},
                                           Tutorial{2,
                                                    "/Levels/Baseball/UI/Tutorial",
                                                    {"/Levels/Baseball/UI/Tutorial/Go"},
                                                    {{"/Levels/Baseball/Pitcher", 0.1f},
                                                     {"/Levels/Baseball/Pitcher", 1.6f},
                                                     {"/Player", 0.1f},
                                                     {"/Player", 1.7f}}},
                                           Tutorial{3,
                                                    "/Levels/Soccer/UI/Tutorial",
                                                    {"/Levels/Soccer/UI/Tutorial/Go"},
                                                    {{"/Levels/Soccer/Goal/Post_L", 1.0f},
                                                     {"/Levels/Soccer/Goal/Post_R", 1.0f},
                                                     {"/Levels/Soccer/Goal/Bar", 0.0f},
                                                     {"/Player", 0.1f},
                                                     {"/Player", 1.7f}}},
                                           Tutorial{4,
                                                    "/Levels/Frisbee/UI/Tutorial",
                                                    {"/Levels/Frisbee/UI/Tutorial/Go"},
                                                    {{"/Levels/Frisbee/Thrower", 0.1f},
                                                     {"/Levels/Frisbee/Thrower", 1.6f},
                                                     {"/Player", 0.1f},
                                                     {"/Player", 1.7f}}}));

} // namespace
