/*
 * Checks two decor components in small JSON scenes stepped frame by frame, comparing the
 * transforms they write with values worked out by hand. The sway tests cover both the stepped
 * motion and the static angle function. The anchor tests set a canvas size, step one frame so the
 * component can react, then project the badge through the camera to see where it lands. The last
 * fixture checks which meshes still cast shadows when some of them hang under an anchor.
 */
#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/media/MeshRenderer.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "game/decor/ObjectSway.h"
#include "game/decor/ScreenAnchor.h"
#include "tests/game/GameFixture.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

namespace {

using game_test::GameFixture;

class SwayTest : public GameFixture {};

TEST_F(SwayTest, RocksEitherSideOfItsStartPoseAndHoldsWhilePaused) {
    build(R"({"objects": [{"name": "Rig", "transform": {"rotation": [0, 30, 0]},
              "components": [{"type": "ObjectSway", "DegreesY": 20, "Period": 4}]}]})");
    const auto yaw = [&] { return at("/Rig").transform().local_euler_angles().y; };
    // Each quarter of the period: out to one side, back through the start, out to the other side, back.
    for (const float want : {50.0f, 30.0f, 10.0f, 30.0f}) {
        // Sixty frames are one second, a quarter of the 4 s period, so the yaw reads 30 + 20 = 50,
        // then 30, then 30 - 20 = 10, then 30.
        frames(60);
        EXPECT_NEAR(yaw(), want, 0.5f);
    }
    // The loop ends on a whole period, so the yaw is 30 when time stops. Without the pause, 30
    // more frames would carry it an eighth of a period on, to about 44.
    world.time().set_scale(0.0f);
    frames(30);
    EXPECT_NEAR(yaw(), 30.0f, 0.5f) << "a pause holds the sway";
}

TEST(SwayAngleTest, IsASineOfThePhaseAndNothingWithoutAPeriod) {
    EXPECT_NEAR(game::ObjectSway::angle_at(24.0f, 36.0f, 9.0f), 24.0f, 1e-4f);
    EXPECT_NEAR(game::ObjectSway::angle_at(24.0f, 36.0f, 27.0f), -24.0f, 1e-4f);
    // A thousand whole periods plus 9 must land on the same peak as 9 alone; the looser tolerance
    // leaves room for float rounding at so large a phase.
    EXPECT_NEAR(game::ObjectSway::angle_at(24.0f, 36.0f, 36.0f * 1000.0f + 9.0f), 24.0f, 1e-3f);
    // A zero or negative period gives exactly zero, so no division by the period can reach the
    // result.
    EXPECT_EQ(game::ObjectSway::angle_at(24.0f, 0.0f, 9.0f), 0.0f);
    EXPECT_EQ(game::ObjectSway::angle_at(24.0f, -1.0f, 9.0f), 0.0f);
}

// A camera at the origin looking down +z, with a badge held beside a title at the top of the canvas.
class ScreenAnchorTest : public GameFixture {
protected:
    void SetUp() override {
        build(R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "field_of_view": 50}],
                  "children": [{"name": "Badge", "transform": {"scale": [0.8, 0.8, 0.8]},
                                "components": [{"type": "ScreenAnchor", "Anchor": [0.5, 0.13],
                                                "Offset": [-375, 0], "Portrait_Offset": [-110, -100],
                                                "Depth": 6, "Unstretch": true}]}]}]})");
    }
    // Where the badge's middle is drawn, in canvas units.
    engine::Vec2 drawn_at(engine::Vec2 canvas) {
        // The canvas has to change before the frame runs, because the anchor places the badge
        // during that frame.
        world.services().screen().set_canvas_size(canvas);
        frames(1);
        const auto& camera = component<engine::Camera>("/Camera");
        const engine::Vec4 clip = camera.projection_matrix(canvas.x / canvas.y) * camera.view_matrix() *
                                  engine::Vec4(at("/Camera/Badge").transform().position(), 1.0f);
        // Clip space has y pointing up and the canvas has it pointing down, hence the flipped
        // sign: y/w of 0.74 on a 720 canvas gives (0.5 - 0.37) * 720 = 93.6.
        return {(clip.x / clip.w * 0.5f + 0.5f) * canvas.x, (0.5f - clip.y / clip.w * 0.5f) * canvas.y};
    }
};

TEST_F(ScreenAnchorTest, StandsAtItsCanvasPointOnEveryShape) {
    struct Case {
        engine::Vec2 canvas, want;
    };
    // Each expected point is the anchor fraction of the canvas plus an offset. At 1280 x 720 that
    // is x = 640 - 375 = 265; the tall canvas takes Portrait_Offset instead, so x = 360 - 110 =
    // 250.
    for (const Case& c :
         {Case{{1280, 720}, {640 - 375, 0.13f * 720}}, Case{{1560, 720}, {780 - 375, 0.13f * 720}},
          Case{{720, 1280}, {360 - 110, 0.13f * 1280 - 100}}}) {
        const engine::Vec2 got = drawn_at(c.canvas);
        EXPECT_NEAR(got.x, c.want.x, 1.0f) << c.canvas.x << "x" << c.canvas.y;
        EXPECT_NEAR(got.y, c.want.y, 1.0f) << c.canvas.x << "x" << c.canvas.y;
    }
}

TEST_F(ScreenAnchorTest, KeepsItsSizeBesideTheWidgetsAndIsSqueezedOnlyAlongTheLineFromTheMiddle) {
    drawn_at({1280, 720});
    const engine::Transform& badge = at("/Camera/Badge").transform();
    const engine::Vec3 p = badge.local_position();
    // Depth over distance is the cosine of the angle off the view's axis: 1 in the middle, smaller
    // towards the edges.
    const float cos_off_axis = p.z / glm::length(p);
    EXPECT_NEAR(badge.local_scale().x, 0.8f * cos_off_axis, 1e-4f);
    EXPECT_NEAR(badge.local_scale().y, 0.8f, 1e-4f);
    // Its squeezed axis points from the view's middle towards it.
    const engine::Vec3 squeezed = engine::math::rotate(badge.local_rotation(), engine::Vec3(1, 0, 0));
    EXPECT_NEAR(glm::dot(glm::normalize(engine::Vec2(squeezed)), glm::normalize(engine::Vec2(p))), 1.0f,
                1e-4f);

    drawn_at({720, 1280});
    // The height falls from 0.8 to 0.8 * 720 / 1280 = 0.45.
    EXPECT_NEAR(badge.local_scale().y, 0.8f * 720.0f / 1280.0f, 1e-4f)
        << "a taller canvas's unit spans less of the view, so the badge shrinks with it";
}

} // namespace

namespace {

// A badge held on the screen is part of the screen, not of the world: none of its meshes, however
// deep, throws a shadow onto the ground, while the world's own things still do.
class AnchoredBadgeShadowTest : public game_test::GameFixture {};

TEST_F(AnchoredBadgeShadowTest, ThrowsNoShadowWhileTheWorldStillDoes) {
    build(R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "field_of_view": 50}],
         "children": [{"name": "Badge", "components": [{"type": "ScreenAnchor", "Depth": 6}],
                       "children": [{"name": "Shell", "components": [{"type": "MeshRenderer", "mesh": 2}],
                                     "children": [{"name": "Seam", "components": [{"type": "MeshRenderer"}]}]}]},
                      {"name": "Lens_Cap", "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Post", "components": [{"type": "MeshRenderer"}]}]})");
    frames(1);
    for (const char* path : {"/Camera/Badge/Shell", "/Camera/Badge/Shell/Seam"})
        EXPECT_FALSE(component<engine::MeshRenderer>(path).cast_shadows) << path;
    // Lens_Cap is also a child of the camera but has no anchor above it, so being parented to the
    // camera is not enough to lose a shadow.
    for (const char* path : {"/Camera/Lens_Cap", "/Post"})
        EXPECT_TRUE(component<engine::MeshRenderer>(path).cast_shadows) << path;
}

} // namespace
