#include "app/program/Assets.h"
#include "engine/anim/Clip.h"
#include "engine/anim/Timeline.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Format.h"
#include "engine/core/Transform.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/store/Store.h"
#include "tests/game/GameFixture.h"

#include <glm/glm.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Level {
    int index;
    const char* name;
    // The play view a cutscene hands over to, when it is a virtual camera of the level's; otherwise
    // the camera stays where the cutscene leaves it.
    const char* play_view;
    // What the play view must show: the player and the target.
    std::vector<engine::Vec3> framed;
};

void gather(engine::GameObject& o, std::vector<engine::GameObject*>& out) {
    out.push_back(&o);
    for (std::size_t i = 0; i < o.child_count(); ++i)
        gather(o.child(static_cast<long long>(i)), out);
}

// The shipped gameplay scene; the levels whose sets are dressed for their cutscenes.
class CutsceneCameraTest : public game_test::GameFixture, public testing::WithParamInterface<Level> {
protected:
    void SetUp() override { open_shipped_level(GetParam().index); }

    const engine::Clip& camera_clip() {
        const auto& timeline =
            component<engine::Timeline>(std::string("/Levels/") + GetParam().name + "/Cutscene");
        for (const engine::AnimationTrack& track : timeline.animation_tracks)
            if (track.object.try_get() == world.find_path("/Main_Camera")) return *track.clip;
        throw std::runtime_error("no camera track");
    }

    // Every solid thing the camera could fly through: drawn meshes and colliders that are not triggers.
    std::vector<std::pair<std::string, engine::Bounds>> solids() {
        std::vector<engine::GameObject*> objects;
        gather(at(std::string("/Levels/") + GetParam().name), objects);
        gather(at("/Player/" + at("/Player").child(0).name()), objects);
        std::vector<std::pair<std::string, engine::Bounds>> out;
        for (engine::GameObject* o : objects) {
            if (!o->active_in_scene()) continue;
            if (auto* mesh = o->get_component<engine::MeshRenderer>())
                out.emplace_back(o->path(), mesh->world_bounds());
            for (engine::Collider* collider : o->get_components<engine::Collider>())
                if (!collider->is_trigger()) out.emplace_back(o->path(), collider->world_bounds());
        }
        return out;
    }
};

TEST_P(CutsceneCameraTest, TheCameraStaysOutsideEverySolidAlongItsWholeTrack) {
    const engine::Clip& clip = camera_clip();
    engine::GameObject& camera = at("/Main_Camera");
    const auto things = solids();
    ASSERT_GT(things.size(), 50u) << "the set is dressed";
    const float margin = camera.require_component<engine::Camera>().near;
    for (int step = 0; step <= 300; ++step) {
        const float t = clip.length * static_cast<float>(step) / 300.0f;
        clip.sample(camera, t);
        const engine::Vec3 eye = camera.transform().position();
        EXPECT_GT(eye.y, margin) << "below the ground at " << t;
        for (const auto& [path, bounds] : things) {
            const engine::Bounds grown{bounds.center, bounds.size + engine::Vec3(2.0f * margin)};
            EXPECT_FALSE(grown.contains(eye)) << "inside " << path << " at " << t << " s";
        }
    }
}

// The last key is the play view itself, so nothing jumps when the cutscene hands over or is skipped,
// and that view shows the player and the target at once, on a wide screen and on a tall one.
TEST_P(CutsceneCameraTest, TheTrackEndsOnAPlayViewThatFramesThePlayerAndTheTarget) {
    const engine::Clip& clip = camera_clip();
    engine::GameObject& camera = at("/Main_Camera");
    clip.sample(camera, clip.length);
    const engine::Vec3 eye = camera.transform().position();
    const engine::Quat rotation = camera.transform().rotation();
    if (GetParam().play_view) {
        auto& view = component<engine::VirtualCamera>(std::string("/Levels/") + GetParam().name + "/Views/" +
                                                      GetParam().play_view);
        const engine::CameraPose pose = view.pose();
        EXPECT_LT(glm::length(pose.position - eye), 1e-3f);
        EXPECT_GT(glm::dot(engine::math::forward(pose.rotation), engine::math::forward(rotation)), 0.99999f);
    }
    const glm::mat4 view_matrix = camera.require_component<engine::Camera>().view_matrix();
    for (const float aspect : {16.0f / 9.0f, 9.0f / 16.0f}) {
        const glm::mat4 to_clip =
            camera.require_component<engine::Camera>().projection_matrix(aspect) * view_matrix;
        for (const engine::Vec3& point : GetParam().framed) {
            const glm::vec4 c = to_clip * glm::vec4(point, 1.0f);
            ASSERT_GT(c.w, 0.0f) << "behind the camera";
            const engine::Vec3 ndc = engine::Vec3(c) / c.w;
            EXPECT_LT(std::abs(ndc.x), 0.95f) << "aspect " << aspect << ": " << engine::format_vec(point);
            EXPECT_LT(std::abs(ndc.y), 0.95f) << "aspect " << aspect << ": " << engine::format_vec(point);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    DressedLevels, CutsceneCameraTest,
    testing::Values(
        // The player's feet and head, the rim and the top of the ball's arc.
        Level{0, "Basketball", nullptr, {{0, 0, 0}, {0, 1.8f, 0}, {0, 3.05f, 6.7f}, {0.2f, 4.6f, 3.6f}}},
        Level{1, "Archery", "View_1", {{0, 0, 0}, {0, 1.8f, 0}, {0, 1.8f, 15}, {0, 0.8f, 15}}}),
    [](const testing::TestParamInfo<Level>& info) { return std::string(info.param.name); });

} // namespace
