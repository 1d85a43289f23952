#include "app/render/Environment.h"
#include "app/render/GlContext.h"
#include "app/render/SceneRenderer.h"
#include "app/render/Screenshot.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include "engine/core/Error.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "tests/app/render/PngFile.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

using engine::Vec3;
using engine::Vec4;
using Pixel = std::array<std::uint8_t, 4>;

constexpr int kWidth = 96;
constexpr int kHeight = 64;
const Vec4 kClear{0.1f, 0.2f, 0.6f, 1.0f};

int channel(float f) {
    return static_cast<int>(f * 255.0f + 0.5f);
}

::testing::AssertionResult is_color(Pixel p, Vec4 c) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(p[static_cast<std::size_t>(i)]) - channel(c[i])) > 2)
            return ::testing::AssertionFailure()
                   << "pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << " is not "
                   << channel(c.x) << "," << channel(c.y) << "," << channel(c.z);
    return ::testing::AssertionSuccess();
}

// Which of red, green and blue clearly outweighs the other two (by half again), or -1.
int dominant(Pixel p) {
    for (int i = 0; i < 3; ++i) {
        const int me = p[static_cast<std::size_t>(i)];
        const int a = p[static_cast<std::size_t>((i + 1) % 3)], b = p[static_cast<std::size_t>((i + 2) % 3)];
        if (me * 2 > a * 3 && me * 2 > b * 3 && me > 40) return i;
    }
    return -1;
}

int brightness(Pixel p) {
    return p[0] + p[1] + p[2];
}

constexpr int kRed = 0, kGreen = 1, kBlue = 2;

int difference(Pixel a, Pixel b) {
    int most = 0;
    for (std::size_t i = 0; i < 3; ++i)
        most = std::max(most, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    return most;
}

// One small offscreen window for the whole suite: software GL makes a context in tens of
// milliseconds, and every test draws into the same back buffer anyway.
//
// The renderer stands every scene with meshes on land at y = 0 under a sky, so the fixture's camera
// is at eye height and what it looks at stands above the ground. An anchor box behind the camera
// keeps the scene outdoors when a test leaves nothing else in view, so a picture with nothing drawn
// is the empty sky and land, the same in every test.
class RenderTest : public ::testing::Test {
protected:
    static constexpr float kEye = 1.5f;

    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.offscreen = true;
        context_ = std::make_unique<GlContext>(settings);
        renderer_ = std::make_unique<SceneRenderer>();
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        context_.reset();
    }

    void SetUp() override {
        camera_ = &world_.create_object("Camera");
        camera_->transform().set_position(Vec3(0.0f, kEye, -5.0f));
        auto* camera = camera_->add_component<engine::Camera>();
        camera->main = true;
        camera->clear_color = kClear;
        add_mesh("Anchor", Vec3(0.0f, 0.5f, -30.0f), Vec4(0.5f, 0.5f, 0.5f, 1.0f));
        empty_ = frame();
    }

    engine::MeshRenderer& add_mesh(const std::string& name, Vec3 position, Vec4 color,
                                   engine::PrimitiveKind kind = engine::PrimitiveKind::Box,
                                   Vec3 size = Vec3(1.0f), engine::GameObject* parent = nullptr) {
        auto& object = world_.create_object(name, parent);
        object.transform().set_position(position);
        auto* mesh = object.add_component<engine::MeshRenderer>();
        mesh->mesh = kind;
        mesh->size = size;
        mesh->material().color = color;
        return *mesh;
    }

    Screenshot frame() {
        renderer_->render(world_, kWidth, kHeight);
        return Screenshot::capture(kWidth, kHeight);
    }
    static Pixel centre(const Screenshot& s) { return s.pixel(kWidth / 2, kHeight / 2); }
    // The same spot of the picture with nothing but sky and land in it.
    bool is_empty_at(const Screenshot& s, int x, int y) const {
        return difference(s.pixel(x, y), empty_.pixel(x, y)) <= 2;
    }
    // Where a world point lands in the picture, x from the left and y from the top.
    std::pair<int, int> pixel_of(Vec3 point) const {
        const auto* camera = camera_->get_component<engine::Camera>();
        const Vec4 clip = camera->projection_matrix(static_cast<float>(kWidth) / kHeight) *
                          camera->view_matrix() * Vec4(point, 1.0f);
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * kWidth,
                    y = (0.5f - clip.y / clip.w * 0.5f) * kHeight;
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    static std::unique_ptr<GlContext> context_;
    static std::unique_ptr<SceneRenderer> renderer_;
    engine::World world_;
    engine::GameObject* camera_ = nullptr;
    Screenshot empty_;
};

std::unique_ptr<GlContext> RenderTest::context_;
std::unique_ptr<SceneRenderer> RenderTest::renderer_;

TEST_F(RenderTest, BoxShowsItsColourAtTheCentreAndTheSkyAndLandAtTheCorners) {
    add_mesh("Box", Vec3(0.0f, kEye, 0.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    const Screenshot shot = frame();
    EXPECT_EQ(dominant(centre(shot)), kRed);
    for (const auto& [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
        EXPECT_TRUE(is_empty_at(shot, x, y)) << "corner " << x << "," << y;
    // Sky above, land below: neither is the camera's clear colour, which only a scene without meshes shows.
    EXPECT_FALSE(is_color(shot.pixel(0, 0), kClear));
    EXPECT_GT(brightness(shot.pixel(0, 0)), brightness(shot.pixel(0, kHeight - 1)));
}

TEST_F(RenderTest, AScreenWithoutMeshesShowsTheCameraClearColour) {
    world_.destroy(*world_.find("Anchor"));
    world_.step(1.0f / 60.0f);
    const Screenshot shot = frame();
    EXPECT_TRUE(is_color(shot.pixel(0, 0), kClear));
    EXPECT_TRUE(is_color(centre(shot), kClear));
    EXPECT_TRUE(is_color(shot.pixel(0, kHeight - 1), kClear));
}

TEST_F(RenderTest, DrawsOnlyWhatIsActiveEnabledAndInFrontOfTheCamera) {
    struct Case {
        const char* what;
        Vec3 position;
        bool parent_active;
        bool renderer_enabled;
        bool drawn;
    };
    const Case cases[] = {
        {"in front", Vec3(0.0f, kEye, 0.0f), true, true, true},
        {"behind the camera", Vec3(0.0f, kEye, -10.0f), true, true, false},
        {"under an inactive parent", Vec3(0.0f, kEye, 0.0f), false, true, false},
        {"with its renderer disabled", Vec3(0.0f, kEye, 0.0f), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& parent = world_.create_object("Parent");
        auto& mesh = add_mesh("Box", c.position, Vec4(0.1f, 0.9f, 0.1f, 1.0f), engine::PrimitiveKind::Box,
                              Vec3(1.0f), &parent);
        parent.set_active(c.parent_active);
        mesh.set_enabled(c.renderer_enabled);
        const Screenshot shot = frame();
        if (c.drawn)
            EXPECT_EQ(dominant(centre(shot)), kGreen);
        else
            EXPECT_TRUE(is_empty_at(shot, kWidth / 2, kHeight / 2));
        world_.destroy(parent);
        world_.step(1.0f / 60.0f);
    }
}

// A ball flying across the view moves in every picture, in the frames that run no physics step too:
// it is drawn between its steps, with the mesh on its child.
TEST_F(RenderTest, AFlyingBallMovesInEveryFrameThoughItsStepsDoNot) {
    engine::physics(world_).set_gravity(Vec3(0.0f));
    auto& ball = world_.create_object("Ball");
    ball.transform().set_position(Vec3(-2.5f, kEye, 0.0f));
    ball.add_component<engine::SphereCollider>()->set_radius(0.3f);
    auto* body = ball.add_component<engine::Rigidbody>();
    add_mesh("Look", Vec3(-2.5f, kEye, 0.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f), engine::PrimitiveKind::Box,
             Vec3(0.6f), &ball);
    body->set_velocity(Vec3(12.0f, 0.0f, 0.0f));
    // The mean column of the ball's pixels.
    const auto ball_x = [&] {
        const Screenshot shot = frame();
        float sum = 0.0f;
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (dominant(shot.pixel(x, y)) == kRed) {
                    sum += static_cast<float>(x);
                    ++count;
                }
        return count > 0 ? sum / static_cast<float>(count) : -1.0f;
    };
    world_.step(1.0f / 60.0f);
    float drawn = ball_x();
    float stepped = ball.transform().position().x;
    int frames_without_a_step = 0;
    for (int f = 0; f < 24; ++f) {
        SCOPED_TRACE(f);
        world_.step(1.0f / 60.0f);
        const float now = ball_x();
        EXPECT_GT(now, drawn) << "drawn further along than the frame before";
        frames_without_a_step += ball.transform().position().x == stepped;
        drawn = now;
        stepped = ball.transform().position().x;
    }
    EXPECT_GE(frames_without_a_step, 3);
}

TEST_F(RenderTest, WhatLiesOutsideTheViewIsNotDrawnAndOneMaterialIsOneCall) {
    // Ten boxes of one material and mesh are one batch; ten behind the camera are skipped before it.
    std::vector<engine::MeshRenderer*> row = {
        &add_mesh("Row", Vec3(-2.0f, kEye, 0.0f), Vec4(0.1f, 0.9f, 0.1f, 1.0f))};
    for (int i = 1; i < 10; ++i) {
        auto& object = world_.create_object("Row");
        object.transform().set_position(Vec3(-2.0f + 0.4f * static_cast<float>(i), kEye, 0.0f));
        row.push_back(object.add_component<engine::MeshRenderer>());
        row.back()->set_shared_material(row.front()->shared_material());
    }
    frame();
    // Again, so the sun's picture is up to date, as it stays in the last frame below: only the
    // camera's calls are compared.
    frame();
    const int calls_for_one_material = renderer_->draw_calls();
    EXPECT_EQ(renderer_->meshes_drawn(), 11) << "the row and the land";
    for (int i = 0; i < 10; ++i)
        add_mesh("Behind", Vec3(static_cast<float>(i), kEye, -12.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    frame();
    EXPECT_EQ(renderer_->meshes_drawn(), 11);
    EXPECT_EQ(renderer_->meshes_culled(), 11) << "ten behind and the anchor";

    // Each box its own material: a call each.
    for (engine::MeshRenderer* box : row)
        box->material().color = Vec4(0.1f, 0.8f, 0.2f, 1.0f);
    frame();
    EXPECT_EQ(renderer_->draw_calls(), calls_for_one_material + 9);
}

TEST_F(RenderTest, RightIsRightAndUpIsUp) {
    // The camera looks along +z, so +x must land on the right of the picture and +y at its top.
    add_mesh("Right", Vec3(1.5f, kEye, 0.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    add_mesh("Up", Vec3(0.0f, kEye + 1.5f, 0.0f), Vec4(0.1f, 0.1f, 0.9f, 1.0f));
    const Screenshot shot = frame();
    EXPECT_EQ(dominant(shot.pixel(kWidth * 2 / 3, kHeight / 2)), kRed);
    EXPECT_TRUE(is_empty_at(shot, kWidth / 3, kHeight / 2)) << "mirrored left to right";
    EXPECT_EQ(dominant(shot.pixel(kWidth / 2, kHeight / 4)), kBlue);
    EXPECT_TRUE(is_empty_at(shot, kWidth / 2, kHeight * 3 / 4)) << "upside down";
}

TEST_F(RenderTest, PlaneShowsFromItsFaceAndIsCulledFromBehind) {
    auto& floor = add_mesh("Floor", Vec3(0.0f, 0.5f, 0.0f), Vec4(0.9f, 0.9f, 0.1f, 1.0f),
                           engine::PrimitiveKind::Plane, Vec3(20.0f));
    const auto look = [&](float y, Vec3 direction) {
        camera_->transform().set_position(Vec3(0.0f, y, 0.0f));
        camera_->transform().set_rotation(engine::math::look_rotation(direction, Vec3(0, 0, 1)));
    };
    look(5.0f, Vec3(0, -1, 0));
    EXPECT_EQ(dominant(centre(frame())), -1) << "the yellow floor seen from above";
    EXPECT_GT(brightness(centre(frame())), 400);
    look(-5.0f, Vec3(0, 1, 0));
    const Pixel from_below = centre(frame());
    floor.set_enabled(false);
    EXPECT_LE(difference(from_below, centre(frame())), 2) << "the floor's back seen from below";
}

TEST_F(RenderTest, SphereIsLitFromAboveFrontLeft) {
    add_mesh("Ball", Vec3(0.0f, kEye, 0.0f), Vec4(1.0f), engine::PrimitiveKind::Sphere, Vec3(4.0f));
    const Screenshot shot = frame();
    // Screen offsets of about half the ball's radius towards the light and away from it.
    const Pixel lit = shot.pixel(kWidth / 2 - 8, kHeight / 2 - 8);
    const Pixel shaded = shot.pixel(kWidth / 2 + 8, kHeight / 2 + 8);
    EXPECT_GT(brightness(lit), brightness(shaded) + 90);
    // The side away from the light still gets the sky's and the ground's share, not black.
    EXPECT_GT(brightness(shaded), 150);
}

TEST_F(RenderTest, ARimLightsTheEdgeOfACharacterAndNotItsMiddle) {
    auto& ball = add_mesh("Head", Vec3(0.0f, kEye, 0.0f), Vec4(0.6f, 0.3f, 0.3f, 1.0f),
                          engine::PrimitiveKind::Sphere, Vec3(4.0f));
    const Screenshot plain = frame();
    ball.material().rim = 1.0f;
    const Screenshot rimmed = frame();
    // The right-hand edge turns away from the eye (and from the sun); the middle faces the eye.
    const int edge_x = kWidth / 2 + 20, y = kHeight / 2;
    EXPECT_GT(brightness(rimmed.pixel(edge_x, y)), brightness(plain.pixel(edge_x, y)) + 30);
    EXPECT_LE(difference(rimmed.pixel(kWidth / 2, y), plain.pixel(kWidth / 2, y)), 2);
}

TEST_F(RenderTest, AShadowFallsUnderACharacter) {
    // Seen from straight above: the sun, high at the front left, throws the figure's shadow behind
    // it and to the right, onto ground that is lit like any other where nothing stands in the way.
    add_mesh("Ground", Vec3(0.0f), Vec4(0.8f, 0.8f, 0.8f, 1.0f), engine::PrimitiveKind::Plane, Vec3(20.0f));
    auto& figure = add_mesh("Figure", Vec3(0.0f, 0.9f, 0.0f), Vec4(0.2f, 0.4f, 0.9f, 1.0f),
                            engine::PrimitiveKind::Capsule, Vec3(0.5f, 1.8f, 0.5f));
    camera_->transform().set_position(Vec3(0.0f, 8.0f, 0.5f));
    camera_->transform().set_rotation(engine::math::look_rotation(Vec3(0, -1, 0), Vec3(0, 0, 1)));
    const auto [sx, sy] = pixel_of(Vec3(0.45f, 0.0f, 0.5f)); // under the figure's chest, sunwards away
    const auto [ax, ay] = pixel_of(Vec3(-1.5f, 0.0f, -1.0f));
    const Screenshot shot = frame();
    const Pixel shadowed = shot.pixel(sx, sy), away = shot.pixel(ax, ay);
    EXPECT_LT(brightness(shadowed), brightness(away) * 3 / 4)
        << "shadow " << brightness(shadowed) << ", open ground " << brightness(away);
    figure.set_enabled(false);
    EXPECT_LE(difference(frame().pixel(sx, sy), away), 3)
        << "with the figure gone the ground is lit there too";
}

// A renderer told to throw no shadow (a badge held on the screen) is drawn as before, lit as before,
// and leaves the ground under it as lit as open ground.
TEST_F(RenderTest, ARendererThatCastsNoShadowLeavesTheGroundLit) {
    add_mesh("Ground", Vec3(0.0f), Vec4(0.8f, 0.8f, 0.8f, 1.0f), engine::PrimitiveKind::Plane, Vec3(20.0f));
    auto& figure = add_mesh("Figure", Vec3(0.0f, 0.9f, 0.0f), Vec4(0.2f, 0.4f, 0.9f, 1.0f),
                            engine::PrimitiveKind::Capsule, Vec3(0.5f, 1.8f, 0.5f));
    camera_->transform().set_position(Vec3(0.0f, 8.0f, 0.5f));
    camera_->transform().set_rotation(engine::math::look_rotation(Vec3(0, -1, 0), Vec3(0, 0, 1)));
    const auto [sx, sy] = pixel_of(Vec3(0.45f, 0.0f, 0.5f)); // where the figure's shadow falls
    const auto [ax, ay] = pixel_of(Vec3(-1.5f, 0.0f, -1.0f));
    const auto [fx, fy] = pixel_of(Vec3(0.0f, 1.8f, 0.0f)); // the figure's top
    const Screenshot casting = frame();
    ASSERT_LT(brightness(casting.pixel(sx, sy)), brightness(casting.pixel(ax, ay)) * 3 / 4);
    figure.cast_shadows = false;
    const Screenshot shot = frame();
    EXPECT_LE(difference(shot.pixel(sx, sy), shot.pixel(ax, ay)), 3) << "the ground there is lit";
    EXPECT_EQ(shot.pixel(fx, fy), casting.pixel(fx, fy)) << "the figure itself is drawn the same";
}

// The sun's picture is drawn again only when its fit or a caster has moved: a still frame draws the
// same picture with fewer calls, and a caster that moves takes its shadow with it.
TEST_F(RenderTest, TheSunsPictureIsKeptWhileNothingMovesAndFollowsACasterThatDoes) {
    add_mesh("Ground", Vec3(0.0f), Vec4(0.8f, 0.8f, 0.8f, 1.0f), engine::PrimitiveKind::Plane, Vec3(20.0f));
    auto& figure = add_mesh("Figure", Vec3(0.0f, 0.9f, 0.0f), Vec4(0.2f, 0.4f, 0.9f, 1.0f),
                            engine::PrimitiveKind::Capsule, Vec3(0.5f, 1.8f, 0.5f));
    camera_->transform().set_position(Vec3(0.0f, 8.0f, 0.5f));
    camera_->transform().set_rotation(engine::math::look_rotation(Vec3(0, -1, 0), Vec3(0, 0, 1)));
    const auto [sx, sy] = pixel_of(Vec3(0.45f, 0.0f, 0.5f)); // in the figure's shadow
    const auto [nx, ny] = pixel_of(Vec3(2.45f, 0.0f, 0.5f)); // where it falls once moved
    const Screenshot first = frame();
    const int calls_drawing_the_map = renderer_->draw_calls();
    const Screenshot still = frame();
    EXPECT_LT(renderer_->draw_calls(), calls_drawing_the_map);
    EXPECT_EQ(still.pixel(sx, sy), first.pixel(sx, sy));
    EXPECT_EQ(still.pixel(nx, ny), first.pixel(nx, ny));

    figure.game_object().transform().set_position(Vec3(2.0f, 0.9f, 0.0f));
    const Screenshot moved = frame();
    EXPECT_EQ(renderer_->draw_calls(), calls_drawing_the_map);
    EXPECT_GT(brightness(moved.pixel(sx, sy)), brightness(first.pixel(sx, sy)) * 5 / 4)
        << "the old spot is lit";
    EXPECT_LT(brightness(moved.pixel(nx, ny)), brightness(first.pixel(nx, ny)) * 3 / 4)
        << "the new one is not";
}

TEST_F(RenderTest, TheGroundFadesIntoTheSkyAtTheHorizon) {
    // A narrow view along the level ground: just under the horizon the land is hundreds of metres
    // off and the fog has made it the horizon's colour, which is also where the sky starts.
    auto* camera = camera_->get_component<engine::Camera>();
    camera->field_of_view = 10.0f;
    camera->far = 1000.0f;
    camera_->transform().set_position(Vec3(0.0f, kEye, -5.0f));
    const Screenshot shot = frame();
    const Pixel horizon = {0xCF, 0xE8, 0xF7, 255};
    const Pixel sky = shot.pixel(kWidth / 2, kHeight / 2 - 2), land = shot.pixel(kWidth / 2, kHeight / 2 + 2);
    EXPECT_LE(difference(sky, horizon), 6);
    EXPECT_LE(difference(land, horizon), 12);
    EXPECT_GT(difference(shot.pixel(kWidth / 2, kHeight - 1), horizon), 40) << "near land keeps its colour";
}

// The sun and its glow are drawn on a patch over the sky's dome. Looking at the sun, it must be the
// brightest thing there; looking across the patch's edge, every sky pixel must be the gradient and
// the glow as they fall off round the sun, with no seam where the patch ends and the dome shows.
TEST_F(RenderTest, TheSunShinesInItsPatchWithNoSeamAroundIt) {
    auto* camera = camera_->get_component<engine::Camera>();
    camera->field_of_view = 30.0f;
    const Vec3 sun = glm::normalize(Vec3(-0.4f, 0.8f, -0.45f));
    camera_->transform().set_rotation(engine::math::look_rotation(sun, Vec3(0, 1, 0)));
    const Screenshot at_sun = frame();
    const Pixel middle = centre(at_sun);
    EXPECT_GT(brightness(middle), 3 * 250) << "the disc";
    EXPECT_GT(brightness(middle), brightness(at_sun.pixel(0, 0)) + 60) << "brighter than the sky round it";

    // About 15 degrees off the sun, where its glow has faded out and the patch ends.
    const Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), sun));
    const Vec3 edge = glm::normalize(sun + side * std::tan(glm::radians(15.0f)));
    camera_->transform().set_rotation(engine::math::look_rotation(edge, Vec3(0, 1, 0)));
    const Screenshot beside = frame();
    const glm::mat4 inverse =
        glm::inverse(camera->projection_matrix(static_cast<float>(kWidth) / kHeight) * camera->view_matrix());
    const auto linear = [](std::uint32_t rgb) { return environment::to_linear(environment::srgb(rgb)); };
    int glowing = 0, plain = 0;
    for (int y = 0; y < kHeight; y += 3) {
        for (int x = 0; x < kWidth; x += 3) {
            const float px = (static_cast<float>(x) + 0.5f) / static_cast<float>(kWidth);
            const float py = (static_cast<float>(y) + 0.5f) / static_cast<float>(kHeight);
            const Vec4 far = inverse * Vec4(px * 2.0f - 1.0f, 1.0f - py * 2.0f, 1.0f, 1.0f);
            const Vec3 direction = glm::normalize(Vec3(far) / far.w - camera_->transform().position());
            const float towards_sun = glm::dot(direction, sun);
            if (towards_sun > 0.9995f) continue; // the disc itself, in view at the left
            const float glow = 0.3f * glm::smoothstep(0.97f, 1.0f, towards_sun);
            const Vec3 sky = glm::mix(linear(environment::kHorizon), linear(environment::kZenith),
                                      std::sqrt(std::max(direction.y, 0.0f))) +
                             linear(environment::kSunColor) * glow;
            const Vec3 expected = environment::to_srgb(sky);
            (glow > 0.0f ? glowing : plain) += 1;
            EXPECT_TRUE(is_color(beside.pixel(x, y), Vec4(expected, 1.0f))) << "at " << x << "," << y;
        }
    }
    EXPECT_GT(glowing, 50);
    EXPECT_GT(plain, 50);
}

TEST_F(RenderTest, TheSameSceneGivesTheSameBytes) {
    add_mesh("Ball", Vec3(0.5f, kEye, 0.0f), Vec4(0.9f, 0.5f, 0.1f, 1.0f), engine::PrimitiveKind::Sphere);
    add_mesh("Ground", Vec3(0.0f), Vec4(0.8f, 0.8f, 0.8f, 1.0f), engine::PrimitiveKind::Plane, Vec3(20.0f));
    const Screenshot a = frame();
    SceneRenderer fresh;
    fresh.render(world_, kWidth, kHeight);
    EXPECT_TRUE(a.rgba() == Screenshot::capture(kWidth, kHeight).rgba());
}

TEST_F(RenderTest, AMultisampledRendererDrawsTheSamePicture) {
    // Software GL draws one sample straight into the window; a GPU draws four and resolves them. Both
    // must show the same scene, apart from the smoothed edges.
    add_mesh("Box", Vec3(0.0f, kEye, 0.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    add_mesh("Ground", Vec3(0.0f), Vec4(0.8f, 0.8f, 0.8f, 1.0f), engine::PrimitiveKind::Plane, Vec3(20.0f));
    const Screenshot single = frame();
    SceneRenderer multisampled(SceneRenderer::kSamples);
    // The window is cleared in between, so a resolve that wrote nothing cannot pass for the old frame.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    multisampled.render(world_, kWidth, kHeight);
    const Screenshot resolved = Screenshot::capture(kWidth, kHeight);
    EXPECT_GT(multisampled.samples(), 1);
    for (const auto& [x, y] :
         {std::pair{kWidth / 2, kHeight / 2}, {2, 2}, {kWidth - 3, kHeight - 3}, {10, 40}})
        EXPECT_LE(difference(single.pixel(x, y), resolved.pixel(x, y)), 2) << x << "," << y;
}

TEST_F(RenderTest, TextureOffsetMovesTheTextureAcrossTheSurface) {
    // The checker has eight cells a side; an offset of a sixteenth puts the face's centre in the middle
    // of a cell, and one more eighth moves it into the neighbouring, darker one.
    auto& box = add_mesh("Box", Vec3(0.0f, kEye, 0.0f), Vec4(1.0f), engine::PrimitiveKind::Box, Vec3(4.0f));
    box.material().texture = "checker";
    box.material().texture_offset = {1.0f / 16.0f, 1.0f / 16.0f};
    const Pixel light_cell = centre(frame());
    box.material().texture_offset = {1.0f / 16.0f + 1.0f / 8.0f, 1.0f / 16.0f};
    const Pixel dark_cell = centre(frame());
    EXPECT_GT(brightness(light_cell), brightness(dark_cell) * 2);
}

TEST_F(RenderTest, UnknownTextureDrawsTheColourAndSaysSoOnce) {
    auto& box = add_mesh("Box", Vec3(0.0f, kEye, 0.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    box.material().texture = "no_such_texture";
    frame();
    EXPECT_EQ(dominant(centre(frame())), kRed);
    int mentions = 0;
    for (const auto& line : world_.log().lines())
        mentions += line.find("no_such_texture") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(RenderTest, TranslucentBoxBlendsWithWhatIsBehindIt) {
    add_mesh("Glass", Vec3(0.0f, kEye, -1.0f), Vec4(0.9f, 0.1f, 0.1f, 0.5f));
    add_mesh("Wall", Vec3(0.0f, kEye, 2.0f), Vec4(0.1f, 0.9f, 0.1f, 1.0f), engine::PrimitiveKind::Box,
             Vec3(6.0f));
    const Pixel p = centre(frame());
    EXPECT_GT(p[0], 50);
    EXPECT_GT(p[1], 50);
}

TEST_F(RenderTest, LinesAndParticlesAreDrawnFacingTheCamera) {
    auto& line_object = world_.create_object("Guide");
    auto* line = line_object.add_component<engine::LineRenderer>();
    line->set_positions({Vec3(-3.0f, kEye, 0.0f), Vec3(0.0f, kEye, 0.0f), Vec3(3.0f, kEye, 0.0f)});
    line->width = 0.5f;
    line->material().color = Vec4(0.1f, 0.9f, 0.1f, 1.0f);

    auto& sparks = world_.create_object("Sparks");
    sparks.transform().set_position(Vec3(0.0f, kEye + 1.5f, 0.0f));
    auto* particles = sparks.add_component<engine::ParticleSystem>();
    particles->rate = 0.0f;
    particles->burst = 1;
    particles->start_speed = 0.0f;
    particles->start_size = 1.0f;
    particles->lifetime = 100.0f;
    particles->color = Vec4(0.9f, 0.1f, 0.9f, 1.0f);
    particles->play();
    world_.step(1.0f / 60.0f);
    ASSERT_EQ(particles->particles().size(), 1u);

    const Screenshot shot = frame();
    EXPECT_EQ(dominant(centre(shot)), kGreen);
    const Pixel spark = shot.pixel(kWidth / 2, kHeight / 4);
    EXPECT_GT(spark[0], 150);
    EXPECT_LT(spark[1], 80);
    EXPECT_GT(spark[2], 150);
}

TEST_F(RenderTest, NoMainCameraClearsToDarkGrey) {
    add_mesh("Box", Vec3(0.0f, kEye, 5.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    camera_->get_component<engine::Camera>()->main = false;
    const Screenshot shot = frame();
    EXPECT_TRUE(is_color(centre(shot), SceneRenderer::kNoCameraColor));
    EXPECT_EQ(renderer_->draw_calls(), 0);
}

class ScreenshotTest : public RenderTest {};

TEST_F(ScreenshotTest, PngHoldsTheFrameTopRowFirst) {
    add_mesh("Up", Vec3(0.0f, kEye + 1.5f, 0.0f), Vec4(0.1f, 0.1f, 0.9f, 1.0f));
    const Screenshot shot = frame();
    // The top of the picture is the top of the screen: the box above the centre shows in the upper half.
    EXPECT_EQ(dominant(shot.pixel(kWidth / 2, kHeight / 4)), kBlue);

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("screenshot_test_" + std::to_string(::getpid()) + ".png");
    shot.save_png(file);
    const app_test::PngImage png = app_test::read_png(file);
    std::filesystem::remove(file);
    EXPECT_EQ(png.width, kWidth);
    EXPECT_EQ(png.height, kHeight);
    EXPECT_TRUE(png.rgba == shot.rgba()) << "the file differs from the frame";
}

std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch folder for the pictures, removed with the test.
class ScreenshotFileTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("screenshot_files_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    std::filesystem::path dir_;
};

TEST_F(ScreenshotFileTest, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
    const std::filesystem::path file = dir_ / "shot.png";
    const Screenshot shot = frame();
    shot.save_png(file);
    const std::string png = bytes_of(file);
    constexpr rlim_t kLimit = 100;
    ASSERT_GT(png.size(), kLimit) << "the picture must be larger than the limit to be cut by it";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "an older picture";

    // A file size limit cuts the writes short part way, as a disk filling up does.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = kLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        shot.save_png(file);
    } catch (const ScreenshotError& e) {
        error = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);

    EXPECT_EQ(error, "cannot write " + file.string() + ": File too large");
    EXPECT_EQ(bytes_of(file), "an older picture");
    EXPECT_EQ(names(), std::vector<std::string>{"shot.png"}) << "the part written is not left behind";
    shot.save_png(file);
    EXPECT_EQ(bytes_of(file), png);
}

TEST_F(ScreenshotFileTest, ALinkIsFollowedAndStaysALink) {
    const std::filesystem::path real = dir_ / "real.png", link = dir_ / "link.png";
    std::ofstream(real) << "an older picture";
    std::filesystem::create_symlink(real, link);
    const Screenshot shot = frame();
    shot.save_png(link);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(app_test::read_png(real).rgba == shot.rgba());
    EXPECT_EQ(names(), (std::vector<std::string>{"link.png", "real.png"}));
}

TEST_F(ScreenshotTest, RefusesWhatIsOutsideThePicture) {
    const Screenshot shot = frame();
    EXPECT_NO_THROW(shot.pixel(kWidth - 1, kHeight - 1));
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {kWidth, 0}, {0, kHeight}})
        EXPECT_THROW(shot.pixel(x, y), engine::EngineError) << x << "," << y;
    EXPECT_THROW(Screenshot::capture(0, kHeight), engine::EngineError);
    EXPECT_THROW(Screenshot().save_png(std::filesystem::temp_directory_path() / "empty.png"),
                 ScreenshotError);
}

} // namespace
} // namespace app
