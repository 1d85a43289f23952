#include "engine/media/AudioSource.h"
#include "game/level/Ui_Manager.h"
#include "tests/game/GameFixture.h"

#include <string>

namespace {

class ResultStingerTest : public game_test::GameFixture {
protected:
    engine::AudioSource& stinger(const std::string& panel) {
        return component<engine::AudioSource>("/HUD/Canvas/" + panel + "/Stinger");
    }
};

// The shipped HUD's result panels each play their phrase once, as they open, and only theirs.
TEST_F(ResultStingerTest, EachResultPanelPlaysItsStingerAsItOpens) {
    struct Case {
        bool passed;
        std::string panel, other, clip;
    };
    for (const Case& c :
         {Case{true, "YouWin", "levelfailed", "win"}, Case{false, "levelfailed", "YouWin", "fail"}}) {
        SCOPED_TRACE(c.panel);
        open_shipped_level(0);
        EXPECT_EQ(stinger(c.panel).play_count(), 0u);
        auto& hud = component<game::Ui_Manager>("/HUD");
        if (c.passed)
            hud.ActivityComplete();
        else
            hud.ActivityFailed();
        int frame = 0;
        while (!at("/HUD/Canvas/" + c.panel).active_self() && frame++ < 300) {
            EXPECT_EQ(stinger(c.panel).play_count(), 0u) << "not before the panel shows";
            frames(1);
        }
        ASSERT_TRUE(at("/HUD/Canvas/" + c.panel).active_self());
        engine::AudioSource& played = stinger(c.panel);
        EXPECT_EQ(played.clip, c.clip);
        EXPECT_TRUE(played.is_playing());
        EXPECT_EQ(played.play_count(), 1u);
        EXPECT_FALSE(played.loop);
        EXPECT_EQ(stinger(c.other).play_count(), 0u);
        // The panel freezes the game; the phrase runs on unscaled time and ends by itself.
        frames(150);
        EXPECT_FALSE(played.is_playing());
        EXPECT_EQ(played.play_count(), 1u);
    }
}

} // namespace
