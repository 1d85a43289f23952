/*
 * Drives the quit dialog of the main menu through scene paths. Each tap clicks a button and runs
 * one frame, after which the tests read the panel's visibility and the screen's close request.
 */
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "tests/game/GameFixture.h"

#include <string>

namespace {

// The shipped main menu, consent already answered.
class MainMenuQuitTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        world.scenes().set_assets(app::find_assets());
        // Stored before the load, so the menu already finds the consent answered in its first
        // frame.
        world.store().set_int("GDPR", 1);
        world.scenes().load_now("Main_Menu");
        frames(1);
    }
    void tap(const std::string& path) {
        // A failed ASSERT leaves only tap(): the button is not clicked, but the test body goes on.
        ASSERT_TRUE(world.find_path(path)->active_in_scene()) << path;
        component<engine::Button>(path).click();
        frames(1);
    }
    bool shown(const std::string& path) { return at(path).active_in_scene(); }
    bool closing() const { return world.services().screen().close_requested(); }
};

TEST_F(MainMenuQuitTest, QuitAsksFirstAndStayGoesBackToTheMenu) {
    EXPECT_FALSE(shown("/Quit_Ask/Panel"));
    tap("/Canvas/Quit");
    EXPECT_TRUE(shown("/Quit_Ask/Panel"));
    EXPECT_FALSE(closing()) << "the first tap only asks";
    tap("/Quit_Ask/Panel/Box/Back");
    EXPECT_FALSE(shown("/Quit_Ask/Panel"));
    EXPECT_FALSE(closing());
}

TEST_F(MainMenuQuitTest, TheAnswerQuitAsksTheWindowToClose) {
    tap("/Canvas/Quit");
    tap("/Quit_Ask/Panel/Box/Quit_Game");
    EXPECT_TRUE(closing());
}

} // namespace
