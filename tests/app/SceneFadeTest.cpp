#include "app/program/SceneFade.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(SceneFadeTest, DarkensWhileHoldingThenComesUpOutOfBlack) {
    SceneFade fade;
    EXPECT_FALSE(fade.holding());
    EXPECT_EQ(fade.black(), 0.0f);
    fade.scene_switched();
    EXPECT_TRUE(fade.holding());
    EXPECT_EQ(fade.black(), 0.0f);
    fade.advance(SceneFade::kOutSeconds / 2);
    EXPECT_NEAR(fade.black(), 0.5f, 1e-5f);
    fade.advance(SceneFade::kOutSeconds / 2);
    // The hold never outlasts the fade out: the new scene plays from here, under full black.
    EXPECT_FALSE(fade.holding());
    EXPECT_NEAR(fade.black(), 1.0f, 1e-5f);
    fade.advance(SceneFade::kInSeconds / 2);
    EXPECT_NEAR(fade.black(), 0.5f, 1e-5f);
    fade.advance(SceneFade::kInSeconds);
    EXPECT_EQ(fade.black(), 0.0f);
    EXPECT_FALSE(fade.holding());
}

TEST(SceneFadeTest, ALongFrameEndsTheHoldAtOnce) {
    SceneFade fade;
    fade.scene_switched();
    fade.advance(5.0f); // a stall on the way
    EXPECT_FALSE(fade.holding());
    fade.advance(-1.0f); // a clock that stepped back moves nothing
    EXPECT_NEAR(fade.black(), 1.0f, 1e-5f);
}

TEST(SceneFadeTest, ASwitchDuringTheFadeInDarkensFromWhereItStood) {
    SceneFade fade;
    fade.scene_switched();
    fade.advance(SceneFade::kOutSeconds);
    fade.advance(SceneFade::kInSeconds * 0.25f); // three quarters black
    fade.scene_switched();
    EXPECT_TRUE(fade.holding());
    EXPECT_NEAR(fade.black(), 0.75f, 1e-5f);
    fade.advance(SceneFade::kOutSeconds * 0.25f);
    EXPECT_FALSE(fade.holding());
}

} // namespace
} // namespace app
