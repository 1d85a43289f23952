/*
 * Steps the world frame by frame to pin down when the loading panel appears, when the load starts
 * and what the slider and label read until the new scene takes over. Some tests run the routine on
 * a bare host, one calls the progress check directly, and others go through the real menu and
 * selection controller. A frame is a 60th of a second, so 1.5 s is 90 frames. The label changes
 * from a dash to 0% when the load begins, which marks that moment.
 */
#include "game/shell/LoadingScreen.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "game/selection/GameManagers.h"
#include "game/shell/Main_Menu_Manager.h"
#include "tests/game/GameFixture.h"

namespace {

// Something to run the routine on, as each owner runs it on itself.
class Host : public engine::Behaviour {
public:
    // Empty because the host has no fields to fill from a scene.
    static void describe(engine::ClassBuilder<Host>&) {}
};

// The slider runs from 0 to 1, so its value can be compared directly with a fraction.
const char* const kPanelScene = R"({"objects": [
    {"name": "Host", "components": [{"type": "Host"}]},
    {"name": "Panel", "active": false, "children": [
        {"name": "Slider", "components": [{"type": "Slider", "min": 0, "max": 1}]},
        {"name": "Label", "components": [{"type": "Text", "text": "-"}]}]}]})";

class LoadingScreenTest : public game_test::GameFixture {
protected:
    // The type has to be known before build meets Host in the scene text.
    LoadingScreenTest() { world.registry().add<Host>("Host"); }

    // Looks the objects up in the current scene, so build must come first and the result is of use
    // only while that scene lives.
    game::LoadingScreen screen(bool activates_panel, float first_wait) {
        return {at("/Panel").ref(), engine::ref_to(&component<engine::Slider>("/Panel/Slider")),
                engine::ref_to(&component<engine::Text>("/Panel/Label")), activates_panel, first_wait};
    }
    void start(game::LoadingScreen s) {
        auto& host = component<Host>("/Host");
        host.start_routine(game::load_scene_behind(std::move(s), world.scenes(), "Next"), "LoadNewScene");
    }
    std::string label() { return component<engine::Text>("/Panel/Label").text; }
    float slider() { return component<engine::Slider>("/Panel/Slider").value(); }
};

// The four owners differ only in who switches the panel on and how long they wait.
TEST_F(LoadingScreenTest, EachOwnerShowsItsPanelAndWaitsItsFirstWait) {
    const struct {
        const char* owner;
        bool activates_panel;
        float first_wait;
        int frames_before_load;
    } owners[] = {
        {"GameManagers", true, 1.5f, 90},
        {"Level_Selection", true, 1.5f, 90},
        {"Main_Menu_Manager", false, 1.0f, 60},
        {"Ui_Manager", false, 1.5f, 90},
    };
    for (const auto& o : owners) {
        SCOPED_TRACE(o.owner);
        // Next holds no panel, so the paths used below can only find the one built for this row.
        world.scenes().load_now("Next");
        build(kPanelScene);
        start(screen(o.activates_panel, o.first_wait));
        // Read before a frame has run: the panel is switched on as the routine starts, ahead of
        // the first wait.
        EXPECT_EQ(at("/Panel").active_self(), o.activates_panel);
        // For a wait of 1.5 s, 89 frames must leave the label alone and the 90th must start the
        // load.
        frames(o.frames_before_load - 1);
        EXPECT_EQ(label(), "-") << "the load began before the first wait was over";
        frames(1);
        EXPECT_EQ(label(), "0%") << "the load did not begin when the first wait ended";
    }
}

TEST_F(LoadingScreenTest, SliderAndLabelFollowTheLoadUntilTheSwitch) {
    const struct {
        int read_frames;
        const char* first_label;
        float first_slider;
    } loads[] = {
        {2, "50%", 0.5f},        // progress 0.45
        {3, "33%", 1.0f / 3.0f}, // progress 0.3
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.read_frames);
        world.scenes().load_now("Next");
        build(kPanelScene);
        // The load climbs to 0.9 in this many frames, and the screen shows progress divided by
        // 0.9. With 2 frames the first step is 0.45, shown as 50%; with 3 it is 0.3, shown as 33%.
        world.scenes().set_async_frames(l.read_frames);
        start(screen(false, 0.0f));
        frames(1); // the load begins and reads 0
        EXPECT_EQ(label(), "0%");
        frames(1);
        EXPECT_EQ(label(), l.first_label);
        EXPECT_NEAR(slider(), l.first_slider, 1e-6);
        // Stops one frame short of 0.9: no more frames for a load of 2, one for a load of 3.
        frames(l.read_frames - 2);
        // At 0.9 the bar is full and reads 100%, just before the new scene replaces this one.
        engine::Text& text = component<engine::Text>("/Panel/Label");
        engine::Slider& bar = component<engine::Slider>("/Panel/Slider");
        std::string last_label;
        float last_slider = 0.0f;
        // Cleared so that 100% can only have been written during the step below.
        text.text = "";
        // The callback runs inside the step, after the routine has written and before the scene is
        // replaced, so it copies the values out while the panel still exists. Once step returns,
        // text and bar refer to destroyed objects and must not be read.
        world.step(dt, [&] {
            last_label = text.text;
            last_slider = bar.value();
        });
        EXPECT_EQ(last_label, "100%");
        EXPECT_FLOAT_EQ(last_slider, 1.0f);
        EXPECT_EQ(world.scenes().active_scene(), "Next");
        EXPECT_EQ(world.find_path("/Panel"), nullptr);
    }
}

TEST_F(LoadingScreenTest, EachCheckShowsTheProgressUnlessTheLoadIsDone) {
    build(kPanelScene);
    const auto s = screen(false, 0.0f);
    const struct {
        float progress;
        bool done;
        bool goes_on;
        const char* label;
        float slider;
    } checks[] = {
        {0.45f, false, true, "50%", 0.5f},        {0.3f, false, true, "33%", 1.0f / 3.0f},
        {0.9f, false, true, "100%", 1.0f},        {0.0f, false, true, "0%", 0.0f},
        {0.45f, true, false, "untouched", 0.25f}, // done at the first check
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.progress);
        // Reset for each row, so that a value left by the row before cannot pass. The done row has
        // progress 0.45, which would read 50%; finding both values untouched shows that a finished
        // load writes nothing.
        component<engine::Text>("/Panel/Label").text = "untouched";
        component<engine::Slider>("/Panel/Slider").set_value(0.25f);
        EXPECT_EQ(game::show_progress(s, engine::AsyncLoad("Next", c.progress, c.done)), c.goes_on);
        EXPECT_EQ(label(), c.label);
        EXPECT_NEAR(slider(), c.slider, 1e-6);
    }
}

TEST(LoadingScreenText, PercentDropsTheFraction) {
    EXPECT_EQ(game::percent_text(0.0f), "0%");
    // 99.9 is cut to 99, not rounded, so 100% is kept for a full bar.
    EXPECT_EQ(game::percent_text(0.999f), "99%");
    EXPECT_EQ(game::percent_text(1.0f), "100%");
}

// The real owners: the menu's Play shows the panel itself before the routine and waits 1 s; the
// selection controller's routine shows its own panel and waits 1.5 s.
class LoadingOwnersTest : public game_test::GameFixture {};

TEST_F(LoadingOwnersTest, PlayShowsThePanelAtOnceAndLoadsOneSecondLater) {
    build(R"({"objects": [
        {"name": "Menu", "components": [
            {"type": "Main_Menu_Manager", "ButtonSound": "/Menu", "loading": "/Loading",
             "loadingText": "/Loading/Label", "Loading_Slider": "/Loading/Slider"},
            {"type": "AudioSource", "length": 0.1}]},
        {"name": "Loading", "active": false, "children": [
            {"name": "Slider", "components": [{"type": "Slider"}]},
            {"name": "Label", "components": [{"type": "Text", "text": "-"}]}]}]})");
    frames(1);
    component<game::Main_Menu_Manager>("/Menu").Play();
    EXPECT_TRUE(at("/Loading").active_self());
    frames(59);
    EXPECT_EQ(component<engine::Text>("/Loading/Label").text, "-");
    frames(1);
    EXPECT_EQ(component<engine::Text>("/Loading/Label").text, "0%");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(world.log().lines().empty()) << world.log().lines().front();
}

TEST_F(LoadingOwnersTest, SelectionControllerShowsItsOwnPanelAndLoadsAfterOneAndAHalfSeconds) {
    build(R"({"objects": [
        {"name": "Controller", "components": [
            {"type": "GameManagers", "loading": "/Loading", "loadingText": "/Loading/Label",
             "Loading_Slider": "/Loading/Slider"}]},
        {"name": "Loading", "active": false, "children": [
            {"name": "Slider", "components": [{"type": "Slider"}]},
            {"name": "Label", "components": [{"type": "Text", "text": "-"}]}]}]})");
    frames(1);
    component<game::GameManagers>("/Controller").Scene_To_Load("Next");
    EXPECT_TRUE(at("/Loading").active_self());
    frames(89);
    EXPECT_EQ(component<engine::Text>("/Loading/Label").text, "-");
    frames(1);
    EXPECT_EQ(component<engine::Text>("/Loading/Label").text, "0%");
    // Room enough for the load to run to its end, not its exact length.
    frames(25);
    EXPECT_EQ(world.scenes().active_scene(), "Next");
}

TEST_F(LoadingOwnersTest, ChangeToSceneSwitchesAtTheEndOfTheFrameWithoutAPanel) {
    build(R"({"objects": [{"name": "Controller", "components": [{"type": "GameManagers"}]}]})");
    frames(1);
    component<game::GameManagers>("/Controller").ChangeToScene("Next");
    // The switch waits for the end of the frame, so the controller that asked for it still exists
    // when the call returns.
    EXPECT_NE(world.find_path("/Controller"), nullptr);
    frames(1);
    EXPECT_EQ(world.scenes().active_scene(), "Next");
}

} // namespace
