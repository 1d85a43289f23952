/*
 * Checks the camera's matrices, the choice of the main camera, the limits on blend time and
 * loading from scene data. The projection tests push world points through the view and projection
 * matrices and compare the result with known places in the unit cube. The main camera tests change
 * activity, enabling, marking and structure, and hold KeptMainCamera to the answer of a fresh
 * Camera::main_camera search. Each test makes its own World, which owns the objects behind the raw
 * pointers used here.
 */
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "tests/support/Near.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace engine {
namespace {

using support::near;

// The division by w turns clip space into the cube from -1 to 1 and brings in perspective. A point
// in the camera's own plane has w = 0 and must not be passed.
Vec3 to_ndc(const Camera& camera, float aspect, Vec3 world_point) {
    const glm::vec4 clip =
        camera.projection_matrix(aspect) * camera.view_matrix() * glm::vec4(world_point, 1.0f);
    return Vec3(clip) / clip.w;
}

TEST(CameraProjection, MapsTheViewVolumeOntoTheUnitCube) {
    World world;
    GameObject& o = world.create_object("Camera");
    auto* camera = o.add_component<Camera>();
    camera->field_of_view = 90.0f; // the top edge rises one unit per unit of distance
    camera->near = 1.0f;
    camera->far = 100.0f;
    struct Case {
        const char* name;
        Vec3 camera_position;
        Vec3 camera_euler;
        Vec3 point;
        Vec3 ndc;
    };
    // At 90 degrees the half height equals the distance, and aspect 2 doubles the half width. So
    // (10, 0, 5) gives x = 10 / (5 * 2) = 1, and the turned camera sees its point 5 ahead and 5 to
    // the right, at 5 / (5 * 2) = 0.5.
    const std::vector<Case> cases = {
        {"straight ahead on the near plane", {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, -1}},
        {"straight ahead on the far plane", {0, 0, 0}, {0, 0, 0}, {0, 0, 100}, {0, 0, 1}},
        {"top edge", {0, 0, 0}, {0, 0, 0}, {0, 5, 5}, {0, 1, 0}},
        {"right edge at aspect 2", {0, 0, 0}, {0, 0, 0}, {10, 0, 5}, {1, 0, 0}},
        {"camera moved", {3, 4, 5}, {0, 0, 0}, {3, 4, 6}, {0, 0, -1}},
        // Yawed a quarter turn right: forward is +x, and what lies at -z is on its right.
        {"camera turned", {0, 0, 0}, {0, 90, 0}, {5, 0, -5}, {1 / 2.0f, 0, 0}},
        {"camera pitched down", {0, 0, 0}, {90, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o.transform().set_position(c.camera_position);
        o.transform().set_euler_angles(c.camera_euler);
        const Vec3 ndc = to_ndc(*camera, 2.0f, c.point);
        EXPECT_TRUE(near(Vec3(ndc.x, ndc.y, 0), Vec3(c.ndc.x, c.ndc.y, 0)));
        // A zero in the table means "not checked", not a depth of zero: at distance 5 the real
        // depth is about 0.616, as depth is not linear between the planes.
        if (c.ndc.z != 0) { // depth is checked on the planes only
            EXPECT_NEAR(ndc.z, c.ndc.z, 1e-4f);
        }
    }
}

TEST(CameraProjection, ScaleDoesNotDistortTheView) {
    World world;
    GameObject& o = world.create_object("Camera");
    o.transform().set_local_scale({3, 0.5f, 2});
    // The point stays 2 up and 4 away; z turns negative because view space looks along -z while
    // the world's forward is +z. If the scale were inverted along with the pose, the result would
    // be (0, 4, -2).
    const glm::vec4 p = o.add_component<Camera>()->view_matrix() * glm::vec4(0, 2, 4, 1);
    EXPECT_TRUE(near(Vec3(p), {0, 2, -4}));
}

TEST(CameraProjection, RefusesPlanesAndAnglesThatMakeNoProjection) {
    struct Case {
        const char* name;
        std::function<void(Camera&)> spoil;
        float aspect;
    };
    // Each row spoils one thing on a fresh camera. These values would divide by zero or leave no
    // usable depth or angle: equal planes make far - near zero, and 180 degrees asks for the
    // tangent of 90. The second row counts on a default near of at least 0.05.
    const std::vector<Case> cases = {
        {"near at zero", [](Camera& c) { c.near = 0; }, 1.0f},
        {"far before near", [](Camera& c) { c.far = 0.05f; }, 1.0f},
        {"far equal to near", [](Camera& c) { c.far = c.near; }, 1.0f},
        {"no field of view", [](Camera& c) { c.field_of_view = 0; }, 1.0f},
        {"a half turn of field of view", [](Camera& c) { c.field_of_view = 180; }, 1.0f},
        {"a window of no width", [](Camera&) {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto* camera = world.create_object("Eye").add_component<Camera>();
        c.spoil(*camera);
        EXPECT_THROW(camera->projection_matrix(c.aspect), EngineError);
    }
}

TEST(CameraMain, IsTheFirstActiveEnabledCameraMarkedMain) {
    World world;
    EXPECT_EQ(Camera::main_camera(world), nullptr);
    // Rig comes first in the hierarchy, so its children are looked at before the later roots. Side
    // is passed over as unmarked, Hidden as inactive and Disabled as disabled, which leaves First
    // ahead of Second.
    GameObject& rig = world.create_object("Rig");
    world.create_object("Side", &rig).add_component<Camera>();
    GameObject& hidden = world.create_object("Hidden", &rig);
    auto* hidden_main = hidden.add_component<Camera>();
    hidden_main->main = true;
    hidden.set_active(false);
    auto* disabled_main = world.create_object("Disabled").add_component<Camera>();
    disabled_main->main = true;
    disabled_main->set_enabled(false);
    auto* first = world.create_object("First").add_component<Camera>();
    first->main = true;
    world.create_object("Second").add_component<Camera>()->main = true;

    EXPECT_EQ(Camera::main_camera(world), first);
    hidden.set_active(true);
    EXPECT_EQ(Camera::main_camera(world), hidden_main) << "earlier in hierarchy order";
}

// The kept answer is the one main_camera gives after each kind of change to the world.
TEST(CameraMain, TheKeptMainCameraFollowsEveryChange) {
    World world;
    KeptMainCamera kept;
    GameObject& rig = world.create_object("Rig");
    // Asked while there is no camera, so that "none" is the kept answer and the next creation has
    // to replace it.
    EXPECT_EQ(kept.get(world), nullptr);
    auto* second = world.create_object("Second").add_component<Camera>();
    second->main = true;
    EXPECT_EQ(kept.get(world), second) << "a camera created after none was found";
    // Rig was created before Second, so a camera added to it now takes over from one that is still
    // a valid main camera.
    auto* first = rig.add_component<Camera>();
    first->main = true;
    // Asks twice because the first call may search again while the second can use what was kept;
    // both must agree with a full search.
    const auto check = [&](const char* change) {
        EXPECT_EQ(kept.get(world), Camera::main_camera(world)) << change;
        EXPECT_EQ(kept.get(world), Camera::main_camera(world)) << change << ", asked again";
    };
    check("a component added");
    rig.set_active(false);
    check("deactivated");
    rig.set_active(true);
    check("activated");
    first->set_enabled(false);
    check("disabled");
    first->set_enabled(true);
    check("enabled");
    // `main` is a plain field, so writing it notifies nobody. The kept camera's mark has to be
    // looked at again on each request for this change to show.
    first->main = false;
    check("unmarked");
    first->main = true;
    second->set_enabled(false); // and the structure changed, so the first is found again
    check("marked again");
    // The step of zero length lets the world finish the destruction without time passing. `first`
    // must not be used from here on. Enabling `second` again makes the right answer a camera and
    // not null.
    world.destroy(rig);
    world.step(0.0f);
    second->set_enabled(true);
    check("destroyed");
}

TEST(CameraBrainBlend, BlendTimeDefaultsToTwoSecondsAndRefusesNegatives) {
    World world;
    auto* brain = world.create_object("Main Camera").add_component<CameraBrain>();
    EXPECT_EQ(brain->default_blend, 2.0f);
    brain->set_default_blend(0.5f);
    EXPECT_EQ(brain->default_blend, 0.5f);
    brain->set_default_blend(0.0f); // a cut
    EXPECT_EQ(brain->default_blend, 0.0f);
    EXPECT_THROW(brain->set_default_blend(-1.0f), EngineError);
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for "less than zero" would let it through.
    EXPECT_THROW(brain->set_default_blend(std::nanf("")), EngineError);
    // A refused value must leave the old one in place, here the 0 set before the two throws.
    EXPECT_EQ(brain->default_blend, 0.0f);
}

TEST(CameraScene, FieldsLoadFromASceneFile) {
    World world;
    const auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Main Camera", "components": [
        {"type": "Camera", "field_of_view": 40, "near": 0.3, "far": 1000, "clear_color": [0.1, 0.2, 0.3, 1],
         "main": true},
        {"type": "CameraBrain", "default_blend": 0.75}]}]})");
    SceneBuilder builder(world.registry(), world.scenes(), "test.json");
    auto roots = builder.build_scene(doc);
    // Build errors surface here, before anything joins the world, so a bad document adds no
    // half-built objects. The roots are then moved in, and `roots` is not to be used afterwards.
    builder.throw_if_failed();
    world.attach_roots(std::move(roots));

    // Finding the camera this way also proves that its "main" mark was loaded.
    const Camera* camera = Camera::main_camera(world);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->field_of_view, 40.0f);
    EXPECT_EQ(camera->near, 0.3f);
    EXPECT_EQ(camera->far, 1000.0f);
    EXPECT_EQ(camera->clear_color, Vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(camera->game_object().get_component<CameraBrain>()->default_blend, 0.75f);
}

} // namespace
} // namespace engine
