/*
 * Follows a label that counts from the number it shows to the number in a source label over a set
 * time. Each test changes the text of /Balance and steps frames to watch /Shown.
 */
#include "game/selection/CoinCounter.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "tests/game/GameFixture.h"

namespace {

class CoinCounterTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        // Shown starts without text, so the frame stepped here is what makes it take over the 100,
        // at once and without counting.
        build(R"({"objects": [{"name": "Balance", "components": [{"type": "Text", "text": "100"}]},
            {"name": "Shown", "components": [{"type": "Text"},
              {"type": "CoinCounter", "Source": "/Balance", "Seconds": 0.5}]}]})");
        frames(1);
    }
    std::string shown() { return component<engine::Text>("/Shown").text; }
    void pay(const std::string& balance) { component<engine::Text>("/Balance").text = balance; }
};

TEST_F(CoinCounterTest, CountsToEachNewBalanceAndLandsOnIt) {
    EXPECT_EQ(shown(), "100");
    pay("600");
    // Half a second is 30 frames at 60 a second, so 15 frames fall inside the count and 31 are
    // past its end.
    frames(15);
    const int halfway = std::stoi(shown());
    EXPECT_GT(halfway, 100);
    EXPECT_LT(halfway, 600);
    frames(16);
    EXPECT_EQ(shown(), "600");
    // A new balance mid-count starts from what is on show, downwards too.
    pay("0");
    frames(3);
    EXPECT_LT(std::stoi(shown()), 600);
    frames(40);
    EXPECT_EQ(shown(), "0");
}

TEST_F(CoinCounterTest, KeepsCountingWhileTheGameIsPausedAndShowsTextAsItIs) {
    // With the time scale at 0 the label still reaches 300, so the count must run on unscaled
    // time.
    world.time().set_scale(0.0f);
    pay("300");
    frames(40);
    EXPECT_EQ(shown(), "300");
    // Text that is not a number cannot be counted to, so it appears within one frame.
    pay("--");
    frames(1);
    EXPECT_EQ(shown(), "--");
}

} // namespace
