#include "app/input/InputMapper.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

using engine::Vec2;

class TapListener : public InputListener {
public:
    std::vector<std::string> taps;
    std::vector<std::string> axes;
    std::vector<std::string> holds;
    void tapped(const std::string& p) override { taps.push_back(p); }
    void pressed(const std::string& p) override { holds.push_back("press " + p); }
    void released(const std::string& p) override { holds.push_back("release " + p); }
    void key(const std::string&) override {}
    void axis(const std::string& name, float v) override { axes.push_back(name + " " + std::to_string(v)); }
    void pointer(bool) override {}
};

SDL_Event pad_button(SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

SDL_Event pad_axis(SDL_GameControllerAxis a, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = static_cast<Sint16>(value * 32767.0f);
    return e;
}

SDL_Event key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}

SDL_Event window_event(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

// A menu: Back, Play and Shop in a row across the middle, Settings under Play, and a HUD's Pause and a
// pause panel's Resume that start hidden.
class PadInputTest : public ::testing::Test {
protected:
    engine::World world;
    engine::GameObject& canvas = world.create_object("Canvas");
    std::map<std::string, int> clicks;
    TapListener listener;
    InputMapper mapper{world, &listener};

    void SetUp() override {
        button("Back", {0.2f, 0.5f});
        button("Play", {0.5f, 0.5f});
        button("Shop", {0.8f, 0.5f});
        button("Settings", {0.5f, 0.8f});
        button("Pause", {0.05f, 0.08f}).game_object().set_active(false);
        button("Resume", {0.5f, 0.3f}).game_object().set_active(false);
    }

    engine::Button& button(const std::string& name, Vec2 anchor) {
        engine::GameObject& o = world.create_object(name, &canvas);
        auto* r = o.add_component<engine::UiRect>();
        r->anchor = anchor;
        r->size = {150.0f, 80.0f};
        o.add_component<engine::Image>();
        auto* b = o.add_component<engine::Button>();
        b->on_click.add_listener([this, name] { ++clicks[name]; });
        return *b;
    }
    engine::GameObject& object(const std::string& name) { return *world.find_path("/Canvas/" + name); }
    void send(const SDL_Event& e) { mapper.handle(e, 1280, 720); }
    std::string focused() const {
        const engine::Button* b = mapper.focused_button();
        return b ? b->game_object().name() : "none";
    }
};

TEST_F(PadInputTest, TheDpadMovesTheFocusBetweenUsableButtonsAndATapsIt) {
    EXPECT_EQ(focused(), "none");
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)); // the first press only shows the focus
    EXPECT_EQ(focused(), "Play");
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    EXPECT_EQ(focused(), "Shop");
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)); // nothing further right: it stays
    EXPECT_EQ(focused(), "Shop");
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    EXPECT_EQ(focused(), "Settings");
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)); // Back is left, but far up the row
    EXPECT_EQ(focused(), "Back");
    send(pad_button(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(clicks["Back"], 1);
    EXPECT_EQ(listener.taps, std::vector<std::string>{"/Canvas/Back"});
    EXPECT_TRUE(mapper.pad_in_use());
}

TEST_F(PadInputTest, ButtonsUnderAPanelOrNotInteractableAreSkipped) {
    engine::GameObject& panel = world.create_object("Panel", &canvas);
    auto* r = panel.add_component<engine::UiRect>();
    r->anchor = {0.8f, 0.5f};
    r->size = {300.0f, 300.0f};
    panel.add_component<engine::Image>()->raycast_target = true;
    object("Settings").get_component<engine::Button>()->interactable = false;

    send(pad_button(SDL_CONTROLLER_BUTTON_A)); // with no focus, A shows it and taps nothing
    EXPECT_EQ(focused(), "Play");
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    EXPECT_EQ(focused(), "Play");
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    EXPECT_EQ(focused(), "Play");
    EXPECT_TRUE(clicks.empty());

    // The focused button hidden (a shoot button between attempts) drops the focus; when it is back,
    // the next press finds it again rather than whatever sits first.
    object("Play").set_active(false);
    EXPECT_EQ(focused(), "none");
    object("Play").set_active(true);
    send(pad_button(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(clicks["Play"], 1);
}

// A press made while the chosen button is away (a shoot button between attempts) shows a stand-in;
// the chosen button coming back takes the focus again, so the next press is not on something else,
// such as Pause. Only the player's own step moves the choice.
TEST_F(PadInputTest, TheChosenButtonTakesTheFocusBackWhenItReturns) {
    send(pad_button(SDL_CONTROLLER_BUTTON_A)); // shows the focus on Play, nearest the middle
    send(pad_button(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(clicks["Play"], 1);
    object("Play").set_active(false);
    send(pad_button(SDL_CONTROLLER_BUTTON_A)); // impatient: a stand-in shows, nothing is tapped
    EXPECT_EQ(focused(), "Settings");
    object("Play").set_active(true);
    EXPECT_EQ(focused(), "Play");
    send(pad_button(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(clicks["Play"], 2);
    EXPECT_EQ(clicks["Settings"], 0);

    // A stand-in that is tapped becomes the choice.
    object("Play").set_active(false);
    send(pad_button(SDL_CONTROLLER_BUTTON_A));
    send(pad_button(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(clicks["Settings"], 1);
    object("Play").set_active(true);
    EXPECT_EQ(focused(), "Settings");

    // So does a step of the d-pad away from one.
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_UP));
    EXPECT_EQ(focused(), "Play");
    send(pad_button(SDL_CONTROLLER_BUTTON_A));
    object("Play").set_active(false);
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)); // shows the stand-in
    EXPECT_EQ(focused(), "Settings");
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    EXPECT_EQ(focused(), "Shop");
    object("Play").set_active(true);
    EXPECT_EQ(focused(), "Shop");

    // A choice gone for good (its screen left) leaves nothing to wait for.
    send(pad_button(SDL_CONTROLLER_BUTTON_A));
    world.destroy(object("Shop"));
    world.step(1.0f / 60.0f);
    send(pad_button(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(focused(), "Play");
    object("Play").set_active(false);
    send(pad_button(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(focused(), "Settings");
    object("Play").set_active(true);
    EXPECT_EQ(focused(), "Play") << "Play, shown once the choice was gone, is the choice";
    EXPECT_EQ(clicks["Shop"], 1);
    EXPECT_EQ(clicks["Play"], 3);
}

TEST_F(PadInputTest, TheStickSteersTheAxesAsTheKeysDo) {
    struct Case {
        SDL_GameControllerAxis axis;
        float raw;
        const char* name;
        float expected;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 0.2f, "Horizontal", 0.0f},     // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTX, 1.0f, "Horizontal", 1.0f},     // all the way
        {SDL_CONTROLLER_AXIS_LEFTX, -0.625f, "Horizontal", -0.5f}, // the zone's edge is 0
        {SDL_CONTROLLER_AXIS_LEFTX, 0.64f, "Horizontal", 0.5f},    // kept in steps
        {SDL_CONTROLLER_AXIS_LEFTY, 1.0f, "Vertical", -1.0f},      // the pad's down is the game's down
        {SDL_CONTROLLER_AXIS_LEFTY, -0.7f, "Vertical", 0.6f},
        {SDL_CONTROLLER_AXIS_RIGHTX, 1.0f, "Horizontal", 0.5f}, // the right stick steers nothing
    };
    for (const Case& c : cases) {
        send(pad_axis(c.axis, c.raw));
        EXPECT_NEAR(world.input().axis_raw(c.name), c.expected, 1e-6f) << c.name << " at " << c.raw;
    }
    // Keys held win over the stick, and the stick steers again once they are let go.
    send(key(SDL_KEYDOWN, SDL_SCANCODE_A));
    EXPECT_FLOAT_EQ(world.input().axis_raw("Horizontal"), -1.0f);
    send(key(SDL_KEYUP, SDL_SCANCODE_A));
    EXPECT_FLOAT_EQ(world.input().axis_raw("Horizontal"), 0.5f);
    // A held stick is one value: a wobble within a step says nothing new.
    const std::size_t said = listener.axes.size();
    send(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 0.62f));
    EXPECT_EQ(listener.axes.size(), said);
}

// A level's walk pads are held, not tapped: the stick pushed to a side holds the pad on that side,
// and the focus leaves them alone.
TEST_F(PadInputTest, TheStickHoldsTheWalkPadOnItsSide) {
    std::map<std::string, bool> walking;
    for (const auto& [name, anchor] :
         {std::pair{"Walk_Left", Vec2{0.1f, 0.9f}}, {"Walk_Right", Vec2{0.9f, 0.9f}}}) {
        engine::Button& pad = button(name, anchor);
        pad.reports_held = true;
        pad.on_press.add_listener([&walking, n = std::string(name)] { walking[n] = true; });
        pad.on_release.add_listener([&walking, n = std::string(name)] { walking[n] = false; });
    }
    const auto held = [&](const std::string& name) {
        return object(name).get_component<engine::Button>()->held();
    };

    send(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f));
    EXPECT_TRUE(held("Walk_Right"));
    send(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 0.5f)); // a third of the way past the rest: not half
    EXPECT_FALSE(held("Walk_Right"));
    send(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, -0.9f));
    EXPECT_TRUE(held("Walk_Left"));
    EXPECT_FALSE(walking["Walk_Right"]);

    // Hidden while held, the pad lets go by itself; back with the stick still pushed, it is held again
    // at the end of the frame that showed it.
    object("Walk_Left").set_active(false);
    EXPECT_FALSE(walking["Walk_Left"]);
    object("Walk_Left").set_active(true);
    mapper.end_frame();
    EXPECT_TRUE(held("Walk_Left"));
    send(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f));
    EXPECT_FALSE(walking["Walk_Left"]);

    // The d-pad and A never land on a pad that is held rather than tapped.
    for (int i = 0; i < 3; ++i)
        send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    EXPECT_EQ(focused(), "Settings");
    EXPECT_EQ(listener.holds,
              (std::vector<std::string>{"press /Canvas/Walk_Right", "release /Canvas/Walk_Right",
                                        "press /Canvas/Walk_Left", "press /Canvas/Walk_Left",
                                        "release /Canvas/Walk_Left"}));
}

TEST_F(PadInputTest, EscapePausesResumesGoesBackOrAsksToQuit) {
    // Not in a level: the screen's Back.
    send(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(clicks["Back"], 1);
    // In a level: Pause rather than Back, and Resume on the pause panel.
    object("Pause").set_active(true);
    send(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(clicks["Pause"], 1);
    object("Pause").set_active(false);
    object("Resume").set_active(true);
    send(pad_button(SDL_CONTROLLER_BUTTON_B));
    EXPECT_EQ(clicks["Resume"], 1);
    // Nothing that Escape means: nothing is tapped.
    object("Resume").set_active(false);
    object("Back").set_active(false);
    EXPECT_FALSE(mapper.escape());
    EXPECT_EQ(clicks["Back"], 1);
    EXPECT_EQ(listener.taps, (std::vector<std::string>{"/Canvas/Back", "/Canvas/Pause", "/Canvas/Resume"}));
    // The main menu has no Back: there Escape takes its Quit, which asks first; a Back on the question
    // that Quit raises comes before it.
    button("Quit", {0.05f, 0.08f});
    EXPECT_TRUE(mapper.escape());
    EXPECT_EQ(clicks["Quit"], 1);
    object("Back").set_active(true);
    EXPECT_TRUE(mapper.escape());
    EXPECT_EQ(clicks["Back"], 2);
    EXPECT_EQ(clicks["Quit"], 1);
}

TEST_F(PadInputTest, LosingTheWindowsFocusPausesALevelAndNothingElse) {
    send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(clicks.empty()) << "a menu has nothing to pause, and Back is not a pause";
    object("Pause").set_active(true);
    send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(clicks["Pause"], 1);
}

TEST_F(PadInputTest, TheMouseHidesTheFocusAndBringsTheCursorBack) {
    send(pad_button(SDL_CONTROLLER_BUTTON_DPAD_UP));
    EXPECT_EQ(focused(), "Play");
    EXPECT_TRUE(mapper.pad_in_use());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    send(motion);
    EXPECT_FALSE(mapper.pad_in_use());
    EXPECT_EQ(focused(), "none");
    // Arrow keys show and move the focus where they steer nothing; Enter taps it.
    send(key(SDL_KEYDOWN, SDL_SCANCODE_DOWN));
    send(key(SDL_KEYUP, SDL_SCANCODE_DOWN));
    send(key(SDL_KEYDOWN, SDL_SCANCODE_DOWN));
    EXPECT_EQ(focused(), "Settings");
    EXPECT_FALSE(mapper.pad_in_use());
    send(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    EXPECT_EQ(clicks["Settings"], 1);
}

TEST_F(PadInputTest, F11AsksForFullscreenOncePerPress) {
    EXPECT_FALSE(mapper.take_fullscreen_request());
    send(key(SDL_KEYDOWN, SDL_SCANCODE_F11));
    EXPECT_TRUE(mapper.take_fullscreen_request());
    EXPECT_FALSE(mapper.take_fullscreen_request());
}

} // namespace
} // namespace app
