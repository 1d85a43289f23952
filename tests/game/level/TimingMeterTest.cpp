#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/level/Timing_Meter.h"
#include "tests/game/GameFixture.h"

namespace {

const char* const kMeterScene = R"({"objects": [
    {"name": "Cursor"},
    {"name": "Meter", "components": [{"type": "UiRect", "size": [440, 34]},
        {"type": "Timing_Meter", "cursor": "/Cursor", "marker": "/Meter/Marker", "span": 1.1, "zone": 0.25}],
     "children": [{"name": "Marker", "components": [{"type": "UiRect", "size": [30, 50]}, {"type": "Image"}]}]}]})";

class TimingMeterTest : public game_test::GameFixture {};

// The marker rides the bar where the cursor is, held to the bar's ends, green and swollen only
// inside the scoring zone, and the whole meter goes with the cursor.
TEST_F(TimingMeterTest, TheMarkerFollowsTheCursorAndLightsUpInTheScoringZone) {
    build(kMeterScene);
    frames(1);
    const struct {
        float x;
        float offset; // of the marker's centre; the travel is (440 - 30) / 2 = 205 each way
        bool scoring;
    } cases[] = {{0.0f, 0.0f, true},       {0.25f, 0.25f / 1.1f * 205.0f, true},
                 {-0.55f, -102.5f, false}, {1.1f, 205.0f, false},
                 {3.0f, 205.0f, false},    {-3.0f, -205.0f, false}};
    auto& marker = component<engine::UiRect>("/Meter/Marker");
    for (const auto& c : cases) {
        at("/Cursor").transform().set_local_position({c.x, 0.0f, 0.0f});
        frames(1);
        EXPECT_NEAR(marker.offset.x, c.offset, 1e-3f) << c.x;
        EXPECT_EQ(component<engine::Image>("/Meter/Marker").color.y > 0.9f &&
                      component<engine::Image>("/Meter/Marker").color.x < 0.5f,
                  c.scoring)
            << c.x;
        EXPECT_EQ(at("/Meter/Marker").transform().local_scale().x > 1.0f, c.scoring) << c.x;
    }
    at("/Cursor").set_active(false);
    frames(1);
    EXPECT_FALSE(at("/Meter/Marker").active_self());
    at("/Cursor").set_active(true);
    frames(1);
    EXPECT_TRUE(at("/Meter/Marker").active_self());
}

} // namespace
