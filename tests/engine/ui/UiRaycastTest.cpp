#include "engine/ui/UiRaycast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using engine::GameObject;
using engine::Vec2;

// A canvas with one button in its middle (540..740 x 310..410) and a label on it.
struct Scene {
    engine::World world;
    GameObject& canvas = world.create_object("Canvas");
    GameObject& play = world.create_object("Play", &canvas);
    GameObject& label = world.create_object("Label", &play);
    engine::Button* button = nullptr;

    Scene() {
        widget(canvas, {0.5f, 0.5f}, {1280.0f, 720.0f});
        widget(play, {0.5f, 0.5f}, {200.0f, 100.0f});
        play.add_component<engine::Image>();
        button = play.add_component<engine::Button>();
        widget(label, {0.5f, 0.5f}, {200.0f, 100.0f});
        label.add_component<engine::Text>()->text = "PLAY";
    }
    static void widget(GameObject& o, Vec2 anchor, Vec2 size, Vec2 offset = {0.0f, 0.0f}) {
        auto* r = o.add_component<engine::UiRect>();
        r->anchor = anchor;
        r->size = size;
        r->offset = offset;
    }
    // A panel covering the button, `raycast_target` as given, after the button in draw order.
    GameObject& panel(bool raycast_target) {
        GameObject& p = world.create_object("Panel", &canvas);
        widget(p, {0.5f, 0.5f}, {400.0f, 300.0f});
        p.add_component<engine::Image>()->raycast_target = raycast_target;
        return p;
    }
};

struct RaycastCase {
    const char* name;
    std::function<void(Scene&)> arrange;
    Vec2 point;
    bool reaches_button;
};

class UiRaycastClickTest : public ::testing::TestWithParam<RaycastCase> {};

TEST_P(UiRaycastClickTest, FindsTheButtonTheClickReaches) {
    Scene scene;
    GetParam().arrange(scene);
    EXPECT_EQ(engine::ui_raycast(scene.world, GetParam().point),
              GetParam().reaches_button ? scene.button : nullptr);
}

const auto nothing = [](Scene&) {};

INSTANTIATE_TEST_SUITE_P(
    UiRaycast, UiRaycastClickTest,
    ::testing::Values(
        RaycastCase{"Inside", nothing, {545.0f, 315.0f}, true},
        RaycastCase{"JustOutside", nothing, {740.0f, 360.0f}, false},
        // The label fills the button; text catches nothing, so the button below takes the click.
        RaycastCase{"OnTheLabel", nothing, {640.0f, 360.0f}, true},
        // A label reaching past the button does not widen it.
        RaycastCase{"OnALabelPastTheButton",
                    [](Scene& s) {
                        s.label.get_component<engine::UiRect>()->size = {400.0f, 100.0f};
                    },
                    {800.0f, 360.0f},
                    false},
        // An icon sticking out of the button is the button's, all of it.
        RaycastCase{"OnAnIconChildPastTheButton",
                    [](Scene& s) {
                        GameObject& icon = s.world.create_object("Icon", &s.play);
                        Scene::widget(icon, {1.0f, 0.5f}, {60.0f, 60.0f});
                        icon.add_component<engine::Image>();
                    },
                    {760.0f, 360.0f},
                    true},
        RaycastCase{"UnderAPanel", [](Scene& s) { s.panel(true); }, {640.0f, 360.0f}, false},
        RaycastCase{"UnderAPanelThatIsNoTarget", [](Scene& s) { s.panel(false); }, {640.0f, 360.0f}, true},
        RaycastCase{"UnderAnInactivePanel",
                    [](Scene& s) { s.panel(true).set_active(false); },
                    {640.0f, 360.0f},
                    true},
        // Earlier in the hierarchy is drawn first, so under the button.
        RaycastCase{"OverAPanelDrawnBefore",
                    [](Scene& s) { s.panel(true).set_sibling_index(0); },
                    {640.0f, 360.0f},
                    true},
        // It still takes the click, so nothing under it gets one; the button itself refuses it.
        RaycastCase{
            "NotInteractable", [](Scene& s) { s.button->interactable = false; }, {640.0f, 360.0f}, true},
        RaycastCase{"Inactive", [](Scene& s) { s.play.set_active(false); }, {640.0f, 360.0f}, false},
        // A tween moves and scales the button through its transform; clicks follow what shows.
        RaycastCase{"MovedAwayByItsTransform",
                    [](Scene& s) {
                        s.play.transform().set_local_position({300.0f, 0.0f, 0.0f});
                    },
                    {640.0f, 360.0f},
                    false},
        RaycastCase{"WhereItsTransformMovedIt",
                    [](Scene& s) {
                        s.play.transform().set_local_position({300.0f, 100.0f, 0.0f});
                    },
                    {940.0f, 460.0f},
                    true},
        RaycastCase{"ScaledToNothing",
                    [](Scene& s) {
                        s.play.transform().set_local_scale({0.0f, 0.0f, 1.0f});
                    },
                    {640.0f, 360.0f},
                    false},
        RaycastCase{"ScaledUpAboutItsCentre",
                    [](Scene& s) {
                        s.play.transform().set_local_scale({2.0f, 2.0f, 1.0f});
                    },
                    {450.0f, 270.0f},
                    true},
        // Turned a quarter, the wide button stands upright.
        RaycastCase{"TurnedAboveItsOldTop",
                    [](Scene& s) {
                        s.play.transform().set_local_euler_angles({0.0f, 0.0f, 90.0f});
                    },
                    {640.0f, 280.0f},
                    true},
        RaycastCase{"TurnedPastItsNewSide",
                    [](Scene& s) {
                        s.play.transform().set_local_euler_angles({0.0f, 0.0f, 90.0f});
                    },
                    {700.0f, 360.0f},
                    false},
        // The canvas's own move carries the button along.
        RaycastCase{"CarriedByItsParent",
                    [](Scene& s) {
                        s.canvas.transform().set_local_position({0.0f, -200.0f, 0.0f});
                    },
                    {640.0f, 160.0f},
                    true}),
    [](const ::testing::TestParamInfo<RaycastCase>& info) { return std::string(info.param.name); });

TEST(UiRaycastOrderTest, AButtonOnAPanelTakesTheClickAndSiblingsLaterAreOnTop) {
    Scene s;
    GameObject& under = s.panel(true);
    under.set_sibling_index(0);
    GameObject& second = s.world.create_object("Second", &s.canvas);
    Scene::widget(second, {0.5f, 0.5f}, {50.0f, 50.0f});
    auto* top = second.add_component<engine::Button>();
    EXPECT_EQ(engine::ui_raycast(s.world, {640.0f, 360.0f}), top);
    EXPECT_EQ(engine::ui_raycast(s.world, {560.0f, 360.0f}), s.button);
    EXPECT_EQ(engine::ui_raycast(s.world, {460.0f, 360.0f}), nullptr); // on the panel beside the button
}

} // namespace
