/*
 * Plays a two-second timeline in a real world, frame by frame, and checks what the player does to
 * a banner it switches and a ball it animates. The fixture builds the scene from JSON, attaches it
 * and keeps pointers into it; a test then starts playback, steps the world and reads the objects
 * back. Stopping, skipping and running out are checked by whether later frames still touch those
 * objects. The last test needs no fixture: it feeds the scene builder broken tracks and reads the
 * errors it collects.
 */
#include "engine/anim/CutscenePlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

using testing::HasSubstr;

// A quarter is exact in binary, so summed frames land exactly on track times such as 0.5 and 2.
constexpr float kFrame = 0.25f;

// A two-second cutscene: the banner shows from 0.5 s to the very end, the ball rolls from 1 s.
const char* const kScene = R"({"objects": [
    {"name": "Banner", "active": false},
    {"name": "Ball"},
    {"name": "Director", "components": [
        {"type": "Timeline", "duration": 2,
         "activation_tracks": [{"object": "/Banner", "start": 0.5, "end": 2}],
         "animation_tracks": [{"object": "/Ball", "clip": "Roll", "start": 1}]},
        {"type": "CutscenePlayer", "timeline": "/Director", "play_on_awake": PLAY}]}],
  "clips": {"Roll": {"length": 1, "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [4, 0, 0]]]}]}}})";

class CutsceneTest : public ::testing::Test {
protected:
    World world;
    CutscenePlayer* player = nullptr;
    GameObject* banner = nullptr;
    GameObject* ball = nullptr;

    // PLAY in the scene text is not valid JSON until it is replaced here, so the swap has to come
    // before the parse.
    void load(bool play_on_awake) {
        std::string json = kScene;
        json.replace(json.find("PLAY"), 4, play_on_awake ? "true" : "false");
        SceneBuilder builder(world.registry(), world.scenes().templates(), "cutscene.json");
        auto roots = builder.build_scene(nlohmann::json::parse(json));
        ASSERT_TRUE(builder.errors().empty()) << builder.errors().front();
        world.attach_roots(std::move(roots));
        player = world.find_path("/Director")->get_component<CutscenePlayer>();
        banner = world.find_path("/Banner");
        ball = world.find_path("/Ball");
    }
    void SetUp() override { load(false); }
    void run(float seconds) {
        // Rounding instead of truncating keeps the frame count right even if the division falls
        // just short: 0.75 s makes 3 frames, and 0 s makes none.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            world.step(kFrame);
    }
    float ball_x() const { return ball->transform().local_position().x; }
};

TEST_F(CutsceneTest, ActivationTrackSwitchesOnAtItsStartAndOffAtTheEnd) {
    run(1.0f);
    EXPECT_FALSE(banner->active_self()) << "played without being asked";
    player->play();
    EXPECT_TRUE(player->is_playing());
    EXPECT_FLOAT_EQ(player->time(), 0.0f);
    // Times count from play(). The banner's span includes its start and excludes its end: on at
    // exactly 0.5, off at exactly 2, which is also where the timeline runs out.
    const struct {
        float t;
        bool banner;
    } expected[] = {{0.25f, false}, {0.5f, true}, {1.0f, true}, {1.75f, true}, {2.0f, false}};
    float t = 0.0f;
    for (const auto& e : expected) {
        run(e.t - t);
        t = e.t;
        EXPECT_EQ(banner->active_self(), e.banner) << "t " << t;
        EXPECT_FLOAT_EQ(player->time(), t);
    }
    EXPECT_FALSE(player->is_playing());
    // Over: nothing switches the banner again.
    banner->set_active(true);
    // A further second moves neither the banner nor the clock, which stays at the duration instead
    // of running on to 3.
    run(1.0f);
    EXPECT_TRUE(banner->active_self());
    EXPECT_FLOAT_EQ(player->time(), 2.0f);
}

TEST_F(CutsceneTest, AnimationTrackSamplesFromItsStart) {
    player->play();
    // Moved after play(), so that 9 survives only if the track leaves the ball alone before second
    // 1.
    ball->transform().set_local_position({9, 0, 0});
    run(0.75f);
    EXPECT_FLOAT_EQ(ball_x(), 9.0f) << "posed before its start";
    run(0.75f);
    // At 1.5 s the clip is 0.5 s in, half way from 0 to 4. By 2.5 s the timeline has ended and the
    // ball keeps the clip's last key.
    EXPECT_FLOAT_EQ(ball_x(), 2.0f);
    run(1.0f);
    EXPECT_FLOAT_EQ(ball_x(), 4.0f);
}

TEST_F(CutsceneTest, StopMidWayLeavesObjectsAsTheyAreAndNeverSwitchesThemAgain) {
    player->play();
    run(1.5f);
    ASSERT_TRUE(banner->active_self());
    const float x = ball_x();
    player->stop();
    EXPECT_FALSE(player->is_playing());
    run(1.0f); // past the end that would have switched the banner off
    EXPECT_TRUE(banner->active_self());
    EXPECT_FLOAT_EQ(ball_x(), x);
    banner->set_active(false);
    ball->transform().set_local_position({-1, 0, 0});
    run(1.0f);
    EXPECT_FALSE(banner->active_self());
    EXPECT_FLOAT_EQ(ball_x(), -1.0f);
}

// Skipped before the banner shows, while it shows and while the ball rolls: the scene ends up as the
// natural end leaves it, and the player touches nothing afterwards.
TEST_F(CutsceneTest, SkipPosesEveryTrackAsAtTheNaturalEndThenStops) {
    // The same player is skipped three times in a row, so playing again after a skip is covered
    // too. At 0 no frame runs between play() and skip_to_end().
    for (float at : {0.0f, 0.5f, 1.5f}) {
        SCOPED_TRACE("skipped at " + std::to_string(at));
        banner->set_active(false);
        ball->transform().set_local_position({9, 0, 0});
        player->play();
        run(at);
        player->skip_to_end();
        EXPECT_FALSE(player->is_playing());
        EXPECT_FLOAT_EQ(player->time(), 2.0f);
        EXPECT_FALSE(banner->active_self());
        EXPECT_FLOAT_EQ(ball_x(), 4.0f);
        ball->transform().set_local_position({-1, 0, 0});
        run(1.0f);
        EXPECT_FLOAT_EQ(ball_x(), -1.0f);
    }
    // Once over, a skip has nothing left to pose.
    player->skip_to_end();
    EXPECT_FLOAT_EQ(ball_x(), -1.0f);
    // The same skip, reached by name through the registry. The player is running again, so this
    // time the ball goes from -1 to 4.
    const OperationInfo* skip = world.registry().find("CutscenePlayer")->find_operation("Skip");
    ASSERT_NE(skip, nullptr);
    player->play();
    skip->call(*player, {});
    EXPECT_FLOAT_EQ(ball_x(), 4.0f);
}

TEST_F(CutsceneTest, PlayAfterStopRestartsFromTheBeginning) {
    player->play();
    run(1.5f);
    player->stop();
    // The banner is still on from the first run. play() must apply the tracks at time 0 at once,
    // as no frame passes before the checks below.
    player->play();
    EXPECT_FLOAT_EQ(player->time(), 0.0f);
    EXPECT_FALSE(banner->active_self()); // time 0 is before the banner's start
    run(0.5f);
    EXPECT_TRUE(banner->active_self());
    run(1.5f);
    EXPECT_FALSE(banner->active_self());
    EXPECT_FALSE(player->is_playing());
}

TEST_F(CutsceneTest, FrozenAtTimeScaleZero) {
    world.time().set_scale(0.0f);
    player->play();
    run(3.0f);
    EXPECT_TRUE(player->is_playing());
    EXPECT_FLOAT_EQ(player->time(), 0.0f);
    EXPECT_FALSE(banner->active_self());
    world.time().set_scale(1.0f);
    run(0.5f);
    EXPECT_TRUE(banner->active_self());
}

TEST_F(CutsceneTest, PlayAndStopAreOperationsForButtonsAndEvents) {
    const ClassInfo* info = world.registry().find("CutscenePlayer");
    ASSERT_NE(info, nullptr);
    const OperationInfo* play = info->find_operation("Play");
    const OperationInfo* stop = info->find_operation("Stop");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(stop, nullptr);
    play->call(*player, {});
    run(0.5f);
    EXPECT_TRUE(banner->active_self());
    stop->call(*player, {});
    EXPECT_FALSE(player->is_playing());
}

TEST_F(CutsceneTest, WithoutATimelinePlayIsAnEngineError) {
    player->set_timeline(nullptr);
    // Caught by hand instead of with EXPECT_THROW because the message matters too: it has to name
    // the player's object.
    try {
        player->play();
        FAIL() << "played no timeline";
    } catch (const EngineError& e) {
        EXPECT_THAT(e.what(), HasSubstr("/Director"));
    }
    EXPECT_FALSE(player->is_playing());
}

class CutsceneOnAwakeTest : public CutsceneTest {
protected:
    void SetUp() override { load(true); }
};

TEST_F(CutsceneOnAwakeTest, PlaysWithTheScene) {
    run(0.5f);
    // A clock at exactly 0.5 after two frames means that playback began in time to count the first
    // frame in full.
    EXPECT_TRUE(player->is_playing());
    EXPECT_FLOAT_EQ(player->time(), 0.5f);
    EXPECT_TRUE(banner->active_self());
}

TEST(CutsceneFile, FaultyTracksAreReported) {
    struct Case {
        const char* tracks;
        const char* message;
    };
    // Each row pairs the JSON of a faulty track list with a piece of text that its error must
    // contain.
    const Case cases[] = {
        {R"("activation_tracks": [{"object": "/Nowhere", "start": 0, "end": 1}])", "/Nowhere"},
        {R"("activation_tracks": [{"object": "/Banner", "start": 1, "end": 0.5}])", "ends before"},
        {R"("activation_tracks": [{"start": 0, "end": 1}])", "\"object\""},
        {R"("activation_tracks": [{"object": "/Banner", "start": -1, "end": 1}])", "\"start\""},
        {R"("activation_tracks": [{"object": "/Banner", "stop": 1}])", "\"stop\""},
        {R"("animation_tracks": [{"object": "/Banner", "start": 0}])", "\"clip\""},
        {R"("animation_tracks": [{"object": "/Banner", "clip": "Fly"}])", "Fly"},
    };
    for (const Case& c : cases) {
        World world;
        SceneBuilder builder(world.registry(), world.scenes().templates(), "cutscene.json");
        builder.build_scene(nlohmann::json::parse(std::string(R"({"objects": [{"name": "Banner"},
            {"name": "Director", "components": [{"type": "Timeline", "duration": 2, )") +
                                                  c.tracks + "}]}]}"));
        ASSERT_FALSE(builder.errors().empty()) << c.tracks;
        // build_scene collects faults instead of throwing. Looking at front() means the expected
        // fault has to be reported first, and it must also carry the object path and the component
        // type.
        EXPECT_THAT(builder.errors().front(), HasSubstr(c.message)) << c.tracks;
        EXPECT_THAT(builder.errors().front(), HasSubstr("/Director: Timeline.")) << c.tracks;
    }
}

} // namespace
} // namespace engine
