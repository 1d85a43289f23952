#include "app/program/Assets.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/activities/Arrow_Shooting.h"
#include "game/level/Score_Popup.h"
#include "tests/game/GameFixture.h"

#include <vector>

namespace {

// The real archery level of the gameplay scene, played up to the moment a shot can be taken.
class ArcheryTest : public game_test::GameFixture {
protected:
    ArcheryTest() {
        world.scenes().set_assets(app::find_assets());
        world.store().set_int("Level", 1);
        world.store().set_int("Unlocked_level", 1);
        play_to_aiming();
    }
    void play_to_aiming() {
        world.time().set_scale(1.0f);
        world.scenes().load_now("Gameplay");
        frames(1);
        // The cutscene, then the draw, then the aim button.
        seconds(3.0f + 1.6f);
        EXPECT_TRUE(at(kControls + "Aim").active_in_scene());
        archery().Start_Aim();
        seconds(1.6f);
        EXPECT_TRUE(shoot_button().active_in_scene());
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    game::Arrow_Shooting& archery() {
        return component<game::Arrow_Shooting>("/Levels/Archery/Archery_Manager");
    }
    engine::GameObject& shoot_button() { return at(kControls + "Shoot"); }
    engine::Text& points() { return component<engine::Text>(kControls + "Points"); }
    std::string score() { return component<engine::Text>(kControls + "Score/Value").text; }
    // One shot that a ring reports with `value` points (0: the miss zone reports it).
    void shot(int value) {
        archery().Hit();
        frames(1);
        if (value > 0)
            archery().Is_Hit(value);
        else
            archery().Reset();
        seconds(2.1f);
    }
    const std::string kControls = "/HUD/Canvas/controls/Archery/";
};

TEST_F(ArcheryTest, ThirtyPointsPassWithOneStarAndTwentyNineFail) {
    const struct {
        std::vector<int> shots;
        bool passes;
        int stars;
    } rounds[] = {
        {{10, 10, 10}, true, 1}, {{10, 10, 9}, false, 7}, {{10, 10, 10, 10, 10, 10, 10, 10, 10}, true, 3}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.shots.size());
        world.store().set_int("Stars", 7);
        world.store().set_int("coins", 0);
        archery().Shoot_Allocated = static_cast<int>(r.shots.size());
        for (int s : r.shots)
            shot(s);
        seconds(2.0f);
        EXPECT_EQ(at("/HUD/Canvas/YouWin").active_self(), r.passes);
        EXPECT_EQ(at("/HUD/Canvas/levelfailed").active_self(), !r.passes);
        EXPECT_EQ(world.store().get_int("Stars"), r.stars);
        EXPECT_EQ(world.store().get_int("coins"), r.passes ? 500 : 0);
        if (r.passes) {
            EXPECT_EQ(world.store().get_int("Unlocked_level"), 2);
        }
        // The next round plays the level again from its start.
        world.store().set_int("Unlocked_level", 1);
        play_to_aiming();
    }
}

TEST_F(ArcheryTest, TwoRingsReportingOneArrowCountOnce) {
    archery().Hit();
    frames(1);
    archery().Is_Hit(10);
    archery().Is_Hit(8);
    EXPECT_EQ(score(), "10");
}

TEST_F(ArcheryTest, AMissShowsMissedInRedThenAHitShowsItsRingsColour) {
    shot(0);
    EXPECT_EQ(points().text, "Missed");
    EXPECT_EQ(points().color, engine::Vec4(1, 0, 0, 1));
    archery().Hit();
    frames(1);
    archery().Is_Hit(8);
    archery().text_Color(1);
    EXPECT_EQ(points().text, "8 + points");
    EXPECT_EQ(points().color, archery().colorArray[1]);
}

// Each shot is told once, on the points label, and no callout in the world repeats it; the target
// answers with the grade's crowd: a bullseye the best grade, a lesser ring the plain one, a miss a
// groan. The label is gone by the next aim.
TEST_F(ArcheryTest, EachShotIsToldOnceOnThePointsLabelAndTheBullseyeGetsTheBestGrade) {
    const struct {
        int points, colour;
        const char* text;
        const char* grade;
    } shots[] = {{10, 0, "10 + points", "Best"}, {8, 1, "8 + points", "Hit"}, {0, -1, "Missed", "Miss"}};
    const std::string feedback = "/Levels/Archery/Feedback/";
    auto& popup = component<game::Score_Popup>(feedback + "Popup");
    for (const auto& s : shots) {
        SCOPED_TRACE(s.text);
        const auto crowd = component<engine::AudioSource>(feedback + s.grade + "/Crowd").play_count();
        archery().Hit();
        frames(1);
        if (s.points > 0) {
            archery().Is_Hit(s.points);
            archery().text_Color(s.colour);
        } else {
            archery().Reset();
        }
        frames(1);
        EXPECT_TRUE(points().game_object().active_in_scene());
        EXPECT_EQ(points().text, s.text);
        EXPECT_FALSE(popup.is_showing()) << "told once, on the HUD";
        EXPECT_EQ(component<engine::AudioSource>(feedback + s.grade + "/Crowd").play_count(), crowd + 1);
        while (!shoot_button().active_self())
            frames(1);
        EXPECT_FALSE(points().game_object().active_self()) << "gone by the next aim";
    }
}

TEST_F(ArcheryTest, TheShootButtonComesBackTwoSecondsAfterEachResolvedShot) {
    for (int i = 0; i < 2; ++i) {
        archery().Hit();
        EXPECT_FALSE(shoot_button().active_self());
        frames(1);
        archery().Is_Hit(6);
        frames(119);
        EXPECT_FALSE(shoot_button().active_self()) << "shot " << i;
        EXPECT_TRUE(points().game_object().active_self()) << "shot " << i; // the callout holds meanwhile
        frames(1);
        EXPECT_TRUE(shoot_button().active_self()) << "shot " << i;
        EXPECT_TRUE(at(kControls + "Reticle").active_self());
        // ...and is gone by the next aim.
        EXPECT_FALSE(points().game_object().active_self()) << "shot " << i;
    }
}

// The burst marks where the arrow stopped: in the ring on a hit; on a miss, where the miss relay
// caught it, and that arrow is gone rather than left hanging in the sky.
TEST_F(ArcheryTest, TheImpactEffectBurstsWhereTheArrowStoppedAndAMissedArrowVanishes) {
    for (bool hit : {true, false}) {
        SCOPED_TRACE(hit ? "hit" : "miss");
        archery().Hit();
        seconds(0.4f);
        engine::GameObject* arrow = nullptr;
        for (const auto& root : world.roots())
            if (root->name() == "Arrow") arrow = root.get();
        ASSERT_NE(arrow, nullptr);
        const engine::Ref<engine::GameObject> flown = arrow->ref();
        const engine::Vec3 stopped = arrow->transform().position();
        ASSERT_GT(stopped.z, 2.0f) << "the arrow is on its way";
        if (hit)
            archery().Is_Hit(4);
        else
            archery().Reset();
        engine::GameObject* effect = world.find("Arrow_Impact");
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(engine::math::approx_equal(effect->transform().position(), stopped));
        frames(1);
        EXPECT_EQ(flown.try_get() != nullptr, hit);
        seconds(2.1f);
        EXPECT_EQ(world.find("Arrow_Impact"), nullptr) << "a spent impact removes itself";
    }
}

// The first arrow of the level misses: the player is told so, in red.
TEST_F(ArcheryTest, AFirstArrowMissShowsMissedInRed) {
    ASSERT_FALSE(points().game_object().active_self()) << "the label starts hidden in the scene";
    archery().Hit();
    frames(1);
    archery().Reset();
    EXPECT_TRUE(points().game_object().active_in_scene());
    EXPECT_EQ(points().text, "Missed");
    EXPECT_EQ(points().color, engine::Vec4(1, 0, 0, 1));
}

// SHOOT comes back while the camera still blends into the aiming view: before the first shot and
// after every hit. A tap the first frame it shows, with the view left centred on the target, must
// land where the reticle shows: the bullseye.
TEST_F(ArcheryTest, ATapTheFirstFrameShootShowsLandsWhereTheCentredReticleShows) {
    world.scenes().load_now("Gameplay");
    frames(1);
    seconds(4.6f);
    archery().Start_Aim();
    for (const char* shot : {"first", "after a hit"}) {
        SCOPED_TRACE(shot);
        int waited = 0;
        while (!shoot_button().active_in_scene() && waited++ < 4 * 60)
            frames(1);
        ASSERT_TRUE(shoot_button().active_in_scene());
        ASSERT_TRUE(component<engine::CameraBrain>("/Main_Camera").is_blending())
            << "no blend to be fooled by";
        const std::string before = score();
        archery().Hit();
        for (int f = 0; f < 3 * 60 && score() == before; ++f)
            frames(1);
        EXPECT_EQ(points().text, "10 + points");
    }
    EXPECT_EQ(score(), "20");
}

// No shortcut: the arrow leaves the bow, flies and a ring of the target reports it.
TEST_F(ArcheryTest, AnArrowAimedAtTheTargetReallyHitsARing) {
    seconds(1.0f); // the aiming view's blend ends: the camera's pose at release is the aim
    archery().Hit();
    seconds(3.0f);
    EXPECT_NE(score(), "0");
    // The instance is a root of the scene; the bow's own arrow on the player has the same name.
    engine::GameObject* arrow = nullptr;
    for (const auto& root : world.roots())
        if (root->name() == "Arrow") arrow = root.get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->tag(), "Untagged");
    EXPECT_NEAR(arrow->transform().position().z, 15.0f, 0.8f);
}

} // namespace
