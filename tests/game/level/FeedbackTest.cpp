/*
 * Shows shot results in a small scene and checks what they set off: a callout over the point, a
 * particle burst, a crowd sound and a camera push. The tests call Show, run frames at 60 to the
 * second and read the components back by their scene paths. The push narrows the live virtual
 * camera, or the main camera when none is live, and the starting field of view has to return
 * unchanged. Times and distances in the scene text, such as Lifetime, Lift and Punch_Time, fix the
 * frame counts and offsets expected below, so the two must change together.
 */
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/decor/Camera_Punch.h"
#include "game/level/Hit_Feedback.h"
#include "game/level/Score_Popup.h"
#include "tests/game/GameFixture.h"

#include <cmath>
#include <optional>

namespace {

using Grade = game::Hit_Feedback::Grade;

// A main camera at the origin looking down +z with a 60 degree view, a live virtual camera, and a
// level's feedback: the callout, and a miss, a hit and a best grade, each with its burst and crowd.
const char* const kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "Camera", "main": true, "field_of_view": 60}]},
  {"name": "View", "components": [{"type": "VirtualCamera", "field_of_view": 55}]},
  {"name": "Feedback", "components": [
     {"type": "Hit_Feedback", "Popup": "/Feedback/Popup", "Punch": "/Feedback", "Miss": "/Feedback/Miss",
      "Hit": "/Feedback/Hit", "Best": "/Feedback/Best"},
     {"type": "Camera_Punch"}],
   "children": [
     {"name": "Popup", "active": false, "components": [{"type": "UiRect", "anchor": [0, 0]}, {"type": "Text"},
        {"type": "Score_Popup", "Lifetime": 1.0, "Lift": 50, "Rise": 80, "Pop_Time": 0.1}]},
     {"name": "Miss", "components": [{"type": "Feedback_Grade", "Color": [1, 0, 0, 1], "Crowd": "/Feedback/Miss/Crowd"}],
      "children": [{"name": "Crowd", "components": [{"type": "AudioSource"}]}]},
     {"name": "Hit", "components": [
        {"type": "ParticleSystem", "play_on_awake": false, "looping": false, "burst": 30, "rate": 0},
        {"type": "Feedback_Grade", "Color": [0, 1, 0, 1], "Burst": "/Feedback/Hit", "Crowd": "/Feedback/Hit/Crowd",
         "Punch": 2, "Punch_Time": 0.2}],
      "children": [{"name": "Crowd", "components": [{"type": "AudioSource"}]}]},
     {"name": "Best", "components": [
        {"type": "ParticleSystem", "play_on_awake": false, "looping": false, "burst": 80, "rate": 0},
        {"type": "Feedback_Grade", "Color": [1, 0.8, 0, 1], "Burst": "/Feedback/Best", "Crowd": "/Feedback/Best/Crowd",
         "Punch": 5, "Punch_Time": 0.3}],
      "children": [{"name": "Crowd", "components": [{"type": "AudioSource"}]}]}]}]})";

class FeedbackTest : public game_test::GameFixture {
protected:
    // The frame after the build lets the components start before a test shows its first result.
    FeedbackTest() {
        build(kScene);
        frames(1);
    }
    game::Hit_Feedback& feedback() { return component<game::Hit_Feedback>("/Feedback"); }
    game::Score_Popup& popup() { return component<game::Score_Popup>("/Feedback/Popup"); }
    engine::Text& label() { return component<engine::Text>("/Feedback/Popup"); }
    engine::Vec2 offset() { return component<engine::UiRect>("/Feedback/Popup").offset; }
    // Reads the virtual camera, which rests at 55, and not the main camera's own 60.
    float view_fov() { return component<engine::VirtualCamera>("/View").field_of_view; }
    // The name must be Hit or Best, since the Miss object carries no ParticleSystem to look up.
    int particles(const std::string& grade) {
        return static_cast<int>(component<engine::ParticleSystem>("/Feedback/" + grade).particles().size());
    }
    // A running total of plays, so a test compares it with a count taken before its own Show.
    unsigned crowd(const std::string& grade) {
        return static_cast<unsigned>(
            component<engine::AudioSource>("/Feedback/" + grade + "/Crowd").play_count());
    }
};

TEST_F(FeedbackTest, AWorldPointLandsWhereTheCameraShowsItAndNowhereBehindIt) {
    const auto& camera = component<engine::Camera>("/Main");
    // Half of the 60 degree view is 30 degrees, so at depth 10 the top edge lies 10 * tan(30),
    // about 5.77, above the axis.
    const float edge = 10.0f * std::tan(engine::math::deg2rad * 30.0f); // half the view's height at 10
    const struct {
        engine::Vec3 point;
        engine::Vec2 canvas;
        std::optional<engine::Vec2> expected;
    } cases[] = {
        {{0, 0, 10}, {1280, 720}, engine::Vec2(640, 360)},
        {{0, edge, 10}, {1280, 720}, engine::Vec2(640, 0)},
        {{0, -edge * 0.5f, 10}, {1280, 720}, engine::Vec2(640, 540)},
        {{0, 0, 10}, {720, 1280}, engine::Vec2(360, 640)},
        {{0, edge, 10}, {720, 1280}, engine::Vec2(360, 0)},
        {{0, 0, -10}, {1280, 720}, std::nullopt},
        {{3, 2, 0}, {1280, 720}, std::nullopt},
    };
    // Canvas y grows downwards: the top edge maps to 0, and a point half way to the bottom edge
    // maps to 360 + 180 = 540. The field of view is vertical, so the same edge still maps to 0 on
    // the tall canvas. The last point has depth 0, level with the camera, and gives no position,
    // like the one behind it.
    for (const auto& c : cases) {
        const std::optional<engine::Vec2> at = camera.to_canvas(c.point, c.canvas);
        ASSERT_EQ(at.has_value(), c.expected.has_value())
            << c.point.x << " " << c.point.y << " " << c.point.z;
        // The cases without a position end here, before either optional is dereferenced.
        if (!at) continue;
        EXPECT_NEAR(at->x, c.expected->x, 0.01f);
        EXPECT_NEAR(at->y, c.expected->y, 0.01f);
    }
    // To the camera's right shows right of the centre.
    const engine::Vec3 right = camera.transform().right();
    EXPECT_GT(camera.to_canvas(right + engine::Vec3(0, 0, 10), {1280, 720})->x, 640.0f);
}

TEST_F(FeedbackTest, TheCalloutFollowsItsPointRisesFadesAndGoesAndHidesBehindTheCamera) {
    feedback().Show(Grade::Hit, {0, 0, 10}, "+1");
    ASSERT_TRUE(popup().is_showing());
    EXPECT_EQ(label().text, "+1");
    EXPECT_EQ(label().color, engine::Vec4(0, 1, 0, 1)) << "the grade's colour";
    // Checked before any frame has run, so Show itself must place the callout and not leave it to
    // the next update.
    EXPECT_NEAR(offset().x, 640.0f, 0.01f);
    EXPECT_NEAR(offset().y, 360.0f - 50.0f, 0.01f) << "lifted clear of the point";
    frames(30);
    // 30 frames are half of the 1.0 Lifetime, so half of the Rise of 80 is added: 360 - 50 - 40 =
    // 270.
    EXPECT_NEAR(offset().y, 360.0f - 50.0f - 40.0f, 0.5f) << "half way up its rise";
    EXPECT_NEAR(label().color.w, 1.0f, 1e-3f) << "full strength through its first half";
    frames(15);
    // 45 frames are three quarters of the lifetime, which is half way through the fade.
    EXPECT_LT(label().color.w, 0.6f) << "fading over its second half";
    EXPECT_GT(label().color.w, 0.0f);
    // The camera turns away: the point is behind it and the callout hides, then shows again.
    auto& camera = at("/Main").transform();
    // This falls on frames 46 and 47 of 60, so a hidden label here means the point is out of sight
    // and not that the callout has expired.
    camera.set_rotation(engine::math::euler(0.0f, 180.0f, 0.0f));
    frames(1);
    EXPECT_FALSE(label().enabled());
    camera.set_rotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    frames(1);
    EXPECT_TRUE(label().enabled());
    // A point off the side of the view keeps the callout whole at the edge.
    popup().Show({-40, 0, 10}, "MISS", {1, 0, 0, 1});
    // At depth 10 the wide view reaches about 10.3 to either side, so x = -40 is far outside it.
    // The offset marks the label's centre, and half its width is the least x that keeps it whole.
    const engine::Vec2 size = component<engine::UiRect>("/Feedback/Popup").size;
    EXPECT_NEAR(offset().x, size.x * 0.5f, 0.01f);
    // Two frames more than the 60 of the lifetime, so rounding in the frame times cannot leave it
    // showing.
    frames(62);
    EXPECT_FALSE(popup().is_showing()) << "gone after its lifetime";
}

TEST_F(FeedbackTest, TheBestResultPlaysTheBiggerBurstAndPushesHarderAndEveryPushComesBackExactly) {
    const struct {
        Grade grade;
        const char* plays;
        int burst;
        float deepest;
    } cases[] = {
        {Grade::Hit, "Hit", 30, 2.0f}, {Grade::Best, "Best", 80, 5.0f}, {Grade::Miss, "Miss", 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plays);
        const unsigned cheers = crowd(c.plays);
        feedback().Show(c.grade, {0, 1, 8}, "x");
        frames(1);
        // Miss has neither a burst nor a particle system, so reading its particles would fail.
        if (c.burst > 0) {
            EXPECT_EQ(particles(c.plays), c.burst);
            EXPECT_TRUE(engine::math::approx_equal(
                at(std::string("/Feedback/") + c.plays).transform().position(), engine::Vec3(0, 1, 8)));
        }
        EXPECT_EQ(crowd(c.plays), cheers + 1);
        float narrowest = view_fov();
        // 30 frames outlast the longest Punch_Time, 0.3 seconds or 18 frames, so the loop sees
        // both the deepest point and the return.
        for (int i = 0; i < 30; ++i) {
            narrowest = std::min(narrowest, view_fov());
            frames(1);
        }
        // The view is sampled once a frame and can step over the exact peak, hence the tolerance.
        EXPECT_NEAR(55.0f - narrowest, c.deepest, 0.35f);
        // Exact equality, because a small error left by one push would add up over many.
        EXPECT_EQ(view_fov(), 55.0f) << "the view is given back exactly";
        EXPECT_FALSE(component<game::Camera_Punch>("/Feedback").is_punching());
    }
}

TEST_F(FeedbackTest, APunchOverAPunchKeepsTheViewItStartedFrom) {
    feedback().Show(Grade::Best, {0, 0, 5}, "SWISH");
    frames(3);
    ASSERT_LT(view_fov(), 55.0f);
    // Comes 3 frames into an 18-frame push, while the view is already narrowed. Taking that
    // narrowed value as the new start would leave the view below 55 for good.
    feedback().Show(Grade::Hit, {0, 0, 5}, "+1");
    frames(60);
    EXPECT_EQ(view_fov(), 55.0f);
}

TEST_F(FeedbackTest, WithNoVirtualCameraLiveThePushGoesToTheMainCameraAndComesBack) {
    at("/View").set_active(false);
    feedback().Show(Grade::Best, {0, 0, 5}, "SWISH");
    auto& main = component<engine::Camera>("/Main");
    frames(5);
    // More than 3 of the 5 degrees must be gone after 5 frames.
    EXPECT_LT(main.field_of_view, 57.0f);
    frames(30);
    EXPECT_EQ(main.field_of_view, 60.0f);
}

TEST_F(FeedbackTest, ALevelWithoutABestGradeGivesItsBestResultsTheHitOne) {
    // An emptied reference stands for a level that sets no best grade; the burst of 30 and the
    // green below then have to come from Hit.
    feedback().Best = {};
    EXPECT_EQ(feedback().grade(Grade::Best), feedback().grade(Grade::Hit));
    feedback().Show(Grade::Best, {0, 0, 5}, "CATCH!");
    frames(1);
    EXPECT_EQ(particles("Hit"), 30);
    EXPECT_EQ(label().color, engine::Vec4(0, 1, 0, 1));
}

} // namespace
