/*
 * Checks the soak's own tools on small hand-built worlds: which buttons count as clickable, how
 * window input becomes taps, what recovery does, how a recording is cut to its last inputs, and
 * when a frozen load counts as a known soft-lock. The clickable, input and recovery tests each
 * build a fresh Screen. The input and recovery tests put a WindowInput between that screen and a
 * Heard listener, so what they expect is the ordered list of lines the listener got. The report
 * test works on a temporary file instead, and the known-fault test on a bare world.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "tests/soak/KnownFaults.h"
#include "tests/soak/RecoveryPolicy.h"
#include "tests/soak/SoakSession.h"
#include "tests/soak/WindowInput.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vec2;

// A canvas with a Back button at the top left and an Exit button in the middle.
struct Screen {
    // Members are initialised from top to bottom, and the order matters: the world must exist
    // before the canvas, and the canvas before button() hangs Back and Exit under it.
    engine::World world;
    GameObject& canvas = world.create_object("Canvas");
    GameObject& back = button("Back", {0.1f, 0.1f});
    GameObject& exit = button("Exit", {0.5f, 0.5f});

    // Runs after the member initialisers, so both buttons are already children when the canvas
    // gets its rectangle.
    Screen() { rect(canvas, {0.5f, 0.5f}, {1280.0f, 720.0f}); }
    static void rect(GameObject& o, Vec2 anchor, Vec2 size) {
        auto* r = o.add_component<engine::UiRect>();
        r->anchor = anchor;
        r->size = size;
    }
    // Exit's anchor of one half puts its centre at (640, 360) on the canvas, and its 160 by 80
    // rectangle spans x 560 to 720 and y 320 to 400. The pointer tests rely on those numbers.
    GameObject& button(const std::string& name, Vec2 anchor) {
        GameObject& b = world.create_object(name, &canvas);
        rect(b, anchor, {160.0f, 80.0f});
        b.add_component<engine::Image>();
        b.add_component<engine::Button>();
        return b;
    }
    // A full-screen panel drawn over everything made before it.
    GameObject& panel() {
        GameObject& p = world.create_object("Panel", &canvas);
        rect(p, {0.5f, 0.5f}, {1280.0f, 720.0f});
        // The panel has no Button, so it takes the clicks meant for what lies beneath it without
        // being listed itself.
        p.add_component<engine::Image>()->raycast_target = true;
        return p;
    }
    // Keeps the order of soak::clickable_buttons, so a case compares draw order as well as
    // membership.
    std::vector<std::string> clickable() {
        std::vector<std::string> names;
        for (const soak::Clickable& c : soak::clickable_buttons(world))
            names.push_back(c.name);
        return names;
    }
};

// One row of the table: arrange alters a fresh Screen, and clickable holds the names expected
// afterwards. GoogleTest uses name as the test's suffix, so it must be unique and hold only
// letters, digits and underscores.
struct ClickableCase {
    const char* name;
    std::function<void(Screen&)> arrange;
    std::vector<std::string> clickable;
};

class SoakClickableTest : public ::testing::TestWithParam<ClickableCase> {};

TEST_P(SoakClickableTest, OffersOnlyWhatAClickWouldReach) {
    Screen screen;
    GetParam().arrange(screen);
    EXPECT_EQ(screen.clickable(), GetParam().clickable);
}

INSTANTIATE_TEST_SUITE_P(
    Soak, SoakClickableTest,
    ::testing::Values(ClickableCase{"Both", [](Screen&) {}, {"Back", "Exit"}},
                      ClickableCase{"UnderAPanel", [](Screen& s) { s.panel(); }, {}},
                      ClickableCase{"OnAPanel",
                                    [](Screen& s) {
                                        s.panel();
                                        // The canvas now has three children, so this is index 2:
                                        // Exit moves to the end and is drawn over the panel, while
                                        // Back stays covered.
                                        s.exit.set_sibling_index(s.canvas.child_count() - 1);
                                    },
                                    {"Exit"}},
                      ClickableCase{
                          "NotInteractable",
                          [](Screen& s) { s.back.get_component<engine::Button>()->interactable = false; },
                          {"Exit"}},
                      ClickableCase{"Inactive", [](Screen& s) { s.exit.set_active(false); }, {"Back"}},
                      ClickableCase{"MovedOffTheCanvas",
                                    [](Screen& s) {
                                        // Back stays active and interactable; its position alone
                                        // takes it out of the list.
                                        s.back.transform().set_local_position({-400.0f, 0.0f, 0.0f});
                                    },
                                    {"Exit"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What reached the game, as the window's recorder hears it.
struct Heard : app::InputListener {
    std::vector<std::string> lines;
    void tapped(const std::string& path) override { lines.push_back("tap " + path); }
    void pressed(const std::string& path) override { lines.push_back("press " + path); }
    void released(const std::string& path) override { lines.push_back("release " + path); }
    void key(const std::string& name) override { lines.push_back("key " + name); }
    // The value is cut to a whole number: 1 and -1 survive, but 0.5 would read as 0.
    void axis(const std::string& name, float value) override {
        lines.push_back("axis " + name + " " + std::to_string(static_cast<int>(value)));
    }
    void pointer(bool down) override { lines.push_back(down ? "pointer down" : "pointer up"); }
};

TEST(SoakWindowInput, ATapReachesTheButtonInEveryWindowShape) {
    // The canvas is 16:9 while two of these windows are not, so a wrong conversion from canvas to
    // window units would show up as a missed button.
    for (const auto& [w, h] : {std::pair{1280, 720}, {720, 1280}, {2340, 1080}}) {
        Screen screen;
        Heard heard;
        soak::WindowInput input(screen.world, &heard, w, h);
        // The list is a temporary that lives until the end of this statement, so the point is
        // copied out here and the pointer is not kept.
        const Vec2 centre = soak::find_clickable(soak::clickable_buttons(screen.world), "Exit")->point;
        input.pointer_down(centre);
        input.pointer_up(centre);
        // The click is heard on release, just ahead of the "pointer up" line.
        EXPECT_EQ(heard.lines, (std::vector<std::string>{"pointer down", "tap /Canvas/Exit", "pointer up"}))
            << w << "x" << h;
    }
}

TEST(SoakWindowInput, ASlideOffTheButtonClicksNothing) {
    Screen screen;
    Heard heard;
    soak::WindowInput input(screen.world, &heard, 1280, 720);
    input.pointer_down({640.0f, 360.0f});
    // y 600 is well below Exit's lower edge at 400, so press and release no longer share a button.
    input.pointer_move({640.0f, 600.0f});
    input.pointer_up({640.0f, 600.0f});
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"pointer down", "pointer up"}));
}

// Back and Exit can both be clicked here, so the result rests on the policy's choice between them.
TEST(SoakRecovery, TakesTheWayOutThatLeadsFurthest) {
    Screen screen;
    Heard heard;
    soak::WindowInput input(screen.world, &heard, 1280, 720);
    soak::RecoveryPolicy recovery(screen.world, input, 1.0f / 60.0f);
    recovery.act(); // down on Exit
    recovery.act(); // up: the click
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"pointer down", "tap /Canvas/Exit", "pointer up"}));
    EXPECT_EQ(recovery.tapped(), "/Canvas/Exit");
}

TEST(SoakRecovery, WaitsWhileNothingLeadsOut) {
    Screen screen;
    screen.panel();
    Heard heard;
    soak::WindowInput input(screen.world, &heard, 1280, 720);
    soak::RecoveryPolicy recovery(screen.world, input, 1.0f / 60.0f);
    // Ten calls are enough for several press and release pairs, yet not even a "pointer down" may
    // be heard while the panel covers both buttons.
    for (int i = 0; i < 10; ++i)
        recovery.act();
    EXPECT_TRUE(heard.lines.empty());
}

TEST(SoakReport, TheLastInputsKeepTheTimeBeforeThem) {
    // The process id keeps test processes that run side by side from writing to the same file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("soak_last_inputs_" + std::to_string(::getpid()) + ".scenario");
    // The stream is a temporary, so the file is flushed and closed before last_inputs opens it.
    std::ofstream(file) << "# recorded play session\nload Boot\nadvance 1\ntap /A\nadvance 0.5\n"
                           "key Left\naxis Horizontal 1\n# a comment\nadvance 2\npointer down\n";
    // Counting back, "pointer down" and "axis Horizontal 1" are the two inputs; the comment and
    // the "advance" between them come along uncounted. The line before the axis is a key, not a
    // time, so nothing is added in front.
    EXPECT_EQ(soak::last_inputs(file, 2),
              (std::vector<std::string>{"axis Horizontal 1", "# a comment", "advance 2", "pointer down"}));
    EXPECT_EQ(soak::last_inputs(file, 3),
              (std::vector<std::string>{"advance 0.5", "key Left", "axis Horizontal 1", "# a comment",
                                        "advance 2", "pointer down"}));
    // The file has only four inputs, so asking for 20 returns it from its first line.
    EXPECT_EQ(soak::last_inputs(file, 20).front(), "# recorded play session");
    // The recorder's own form: each frame's time, eight a line; a run of them is one line.
    std::ofstream(file) << "# recorded play session\nload Boot 0.01\nstep 0.25 0.25\ntap /A\n"
                           "step 0.125 0.125 0.125 0.125 0.125 0.125 0.125 0.125\nstep 0.25 0.25\nkey Left\n"
                           "step 0.5\n";
    // Eight frames of 0.125 s and two of 0.25 s stand on two neighbouring "step" lines and merge
    // into 10 frames, 1.5 s. The "tap /A" before them ends the earlier run of two.
    EXPECT_EQ(soak::last_inputs(file, 1),
              (std::vector<std::string>{"# frames: 10, 1.5 s", "key Left", "# frames: 1, 0.5 s"}));
    EXPECT_EQ(soak::last_inputs(file, 2),
              (std::vector<std::string>{"# frames: 2, 0.5 s", "tap /A", "# frames: 10, 1.5 s", "key Left",
                                        "# frames: 1, 0.5 s"}));
    std::filesystem::remove(file);
}

} // namespace

namespace {

// Both conditions must hold: Loading active and a time scale of 0. Each later check takes away one
// of them and expects an empty answer.
TEST(SoakKnownFaults, AFrozenLoadIsKnownOnlyWhileTimeStandsStill) {
    engine::World world;
    GameObject& hud = world.create_object("HUD");
    GameObject& canvas = world.create_object("Canvas", &hud);
    GameObject& loading = world.create_object("Loading", &canvas);
    world.time().set_scale(0.0f);
    EXPECT_NE(soak::known_soft_lock(world), "");
    world.time().set_scale(1.0f); // a load on its way
    EXPECT_EQ(soak::known_soft_lock(world), "");
    world.time().set_scale(0.0f);
    loading.set_active(false); // an ordinary pause
    EXPECT_EQ(soak::known_soft_lock(world), "");
}

} // namespace
