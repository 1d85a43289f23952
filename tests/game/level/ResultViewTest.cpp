#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/UiRect.h"
#include "game/activities/ActivityContract.h"
#include "game/activities/Arrow_Shooting.h"
#include "game/activities/BaseBall_Manager.h"
#include "game/activities/Catch_nd_Throw_Manager.h"
#include "game/activities/Manager.h"
#include "game/activities/Soccer_Manager.h"
#include "game/level/Game_Manager.h"
#include "game/level/Result_View.h"
#include "tests/game/GameFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The shipped levels, ended the way every activity ends them, as the player sees the result.
class ResultViewTest : public game_test::GameFixture {
protected:
    // Into play: the cutscene skipped and the level's animation set handed to the player.
    void play_level(int level) {
        open_shipped_level(level);
        bool skipped = false;
        for (int f = 0; f < 60 * 20 && !animator().controller(); ++f) {
            if (!skipped && world.find("Handler")) {
                component<game::Game_Manager>("/Game_Manager").Skip_Cutscene();
                skipped = true;
            }
            frames(1);
        }
        ASSERT_NE(animator().controller(), nullptr);
    }

    engine::Animator& animator() { return component<engine::Animator>("/Player"); }
    engine::GameObject& model() { return at("/Player").child(0); }

    // Where a world point lands on the canvas (y down), or nothing when it is behind the camera or
    // off the view.
    bool on_view(engine::Vec3 point, engine::Vec2 canvas, engine::Vec2& out) {
        const engine::Camera* camera = engine::Camera::main_camera(world);
        if (!camera) return false;
        const std::optional<engine::Vec2> at = camera->to_canvas(point, canvas);
        if (!at || at->x < 0.0f || at->x > canvas.x || at->y < 0.0f || at->y > canvas.y) return false;
        out = *at;
        return true;
    }

    engine::Vec3 joint(const std::string& below) {
        engine::GameObject* o = world.find_path(model().path() + "/" + below);
        if (!o) throw std::runtime_error("no joint " + below);
        return o->transform().position();
    }
};

template <class Activity> engine::Behaviour& activity_on(engine::GameObject& o) {
    return o.require_component<Activity>();
}

struct Ending {
    int level;
    const char* activity;
    engine::Behaviour& (*activity_of)(engine::GameObject&);
    bool passed;
};

// The character cheers or slumps from the moment the result is decided, and under the frozen panel
// the view faces it from the front, a little above, in the part of the window the panel leaves free,
// at every window shape, a phone turned under the panel included. Nothing on the log warns.
TEST_F(ResultViewTest, TheCharacterTakesTheResultInViewBesideThePanel) {
    const std::vector<Ending> endings = {
        {0, "/Levels/Basketball/Basketball_Manager", activity_on<game::Manager>, true},
        {0, "/Levels/Basketball/Basketball_Manager", activity_on<game::Manager>, false},
        {1, "/Levels/Archery/Archery_Manager", activity_on<game::Arrow_Shooting>, true},
        {1, "/Levels/Archery/Archery_Manager", activity_on<game::Arrow_Shooting>, false},
        {2, "/Levels/Baseball/Baseball_Manager", activity_on<game::BaseBall_Manager>, true},
        {2, "/Levels/Baseball/Baseball_Manager", activity_on<game::BaseBall_Manager>, false},
        {3, "/Levels/Soccer/Soccer_Manager", activity_on<game::Soccer_Manager>, true},
        {3, "/Levels/Soccer/Soccer_Manager", activity_on<game::Soccer_Manager>, false},
        {4, "/Levels/Frisbee/Frisbee_Manager", activity_on<game::Catch_nd_Throw_Manager>, true},
        {4, "/Levels/Frisbee/Frisbee_Manager", activity_on<game::Catch_nd_Throw_Manager>, false},
    };
    const std::vector<engine::Vec2> shapes = {{1280.0f, 720.0f}, {720.0f, 1280.0f}, {1560.0f, 720.0f}};
    for (const Ending& e : endings) {
        SCOPED_TRACE(std::string(e.activity) + (e.passed ? " passed" : " failed"));
        world.services().screen().set_canvas_size(shapes.front());
        play_level(e.level);
        ASSERT_TRUE(game::contract::start_ending(e.activity_of(at(e.activity)),
                                                 e.passed ? game::contract::Outcome::Success
                                                          : game::contract::Outcome::Failure));
        const std::string pose = e.passed ? "Cheer" : "Slump";
        // Decided: the pose is taken at once, in the dead time before the panel.
        EXPECT_EQ(animator().current_state(), pose);
        const std::string panel = e.passed ? "/HUD/Canvas/YouWin" : "/HUD/Canvas/levelfailed";
        // On its way round to the front the view keeps clear of the character and, once it has it
        // in sight, keeps it there.
        float nearest = 1e9f;
        bool sighted = false;
        int lost = 0;
        for (int f = 0; f < 240 && !at(panel).active_self(); ++f) {
            frames(1);
            const engine::Vec3 chest = joint("Hips/Spine/Chest");
            nearest = std::min(
                nearest, glm::length(engine::Camera::main_camera(world)->transform().position() - chest));
            engine::Vec2 seen;
            const bool in_sight = on_view(chest, shapes.front(), seen);
            if (sighted && !in_sight) ++lost;
            sighted = sighted || in_sight;
        }
        EXPECT_GT(nearest, 1.5f);
        EXPECT_EQ(lost, 0) << "frames the character left the view";
        ASSERT_TRUE(at(panel).active_self());
        ASSERT_EQ(world.time().scale(), 0.0f);
        frames(30); // under the frozen panel
        EXPECT_EQ(animator().current_state(), pose);
        EXPECT_FALSE(animator().is_in_transition());
        // The view arrived before the freeze, which would have held it half way.
        EXPECT_TRUE(component<game::Result_View>("/Result_View").arrived());
        EXPECT_FALSE(component<engine::CameraBrain>("/Main_Camera").is_blending());
        for (const engine::Vec2 canvas : shapes) {
            SCOPED_TRACE("canvas " + std::to_string(int(canvas.x)) + "x" + std::to_string(int(canvas.y)));
            world.services().screen().set_canvas_size(canvas);
            frames(1);
            const engine::ScreenRect box = component<engine::UiRect>(panel + "/Box").screen_rect();
            // A tall window's strip above the panel shows the head and shoulders; the rest may stand
            // behind the panel, but on the view.
            engine::Vec2 feet{0.0f}, head{0.0f}, neck{0.0f}, crown{0.0f};
            const float size = model().transform().lossy_scale().y;
            EXPECT_TRUE(on_view(model().transform().position(), canvas, feet)) << "feet off the view";
            EXPECT_TRUE(on_view(joint("Hips/Spine/Chest/Neck/Head") + engine::Vec3(0.0f, 0.33f * size, 0.0f),
                                canvas, crown))
                << "the top of the head off the view";
            ASSERT_TRUE(on_view(joint("Hips/Spine/Chest/Neck/Head"), canvas, head)) << "head off the view";
            ASSERT_TRUE(on_view(joint("Hips/Spine/Chest/Neck"), canvas, neck)) << "shoulders off the view";
            EXPECT_FALSE(box.contains(neck)) << "the panel hides the shoulders";
            EXPECT_FALSE(box.contains(head)) << "the panel hides the face";
            // Beside the panel of a wide window it stands whole.
            if (canvas.x > canvas.y) {
                EXPECT_FALSE(box.contains(feet)) << "the panel hides the feet";
            }
            // From the front: the camera is on the side the character faces, and above its chest.
            const engine::Vec3 eye = engine::Camera::main_camera(world)->transform().position();
            const engine::Vec3 to_eye = eye - model().transform().position();
            EXPECT_GT(glm::dot(glm::normalize(engine::Vec3(to_eye.x, 0.0f, to_eye.z)),
                               model().transform().forward()),
                      0.9f);
            EXPECT_GT(eye.y, joint("Hips/Spine/Chest").y);
            // The front it shows is lit from beside the eye, whichever side the sun is on.
            EXPECT_FLOAT_EQ(engine::Camera::main_camera(world)->key_light,
                            component<game::Result_View>("/Result_View").Key_Light);
        }
        for (const std::string& line : world.log().lines())
            EXPECT_EQ(line.find("warning"), std::string::npos) << line;
    }
}

// Every level's animation set can take either result.
TEST_F(ResultViewTest, EveryAnimationSetHasACheerAndASlump) {
    open_shipped_level(0);
    const auto& sets = component<game::Game_Manager>("/Game_Manager").Animators;
    ASSERT_EQ(sets.size(), 5u);
    for (const auto& set : sets)
        for (const char* state : {"Cheer", "Slump"}) {
            const int s = set->find_state(state);
            ASSERT_GE(s, 0) << set->name << " has no " << state;
            EXPECT_NE(set->states[static_cast<std::size_t>(s)].clip, nullptr) << set->name << " " << state;
        }
}

} // namespace
