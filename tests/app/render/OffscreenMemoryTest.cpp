#include "app/render/GlContext.h"
#include "app/render/SceneRenderer.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace app {
namespace {

long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The software rasterizer keeps every frame it was handed until it hears one ended; under the
// offscreen driver no swap tells it, so a long screenshot run used to grow by the frame.
TEST(OffscreenMemoryTest, ResidentMemoryStaysFlatOverSixHundredFrames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.offscreen = true;
    GlContext context(settings);
    SceneRenderer renderer;

    engine::World world;
    auto& eye = world.create_object("Camera");
    eye.transform().set_position(engine::Vec3(0.0f, 2.0f, -8.0f));
    auto* camera = eye.add_component<engine::Camera>();
    camera->main = true;
    for (int i = 0; i < 40; ++i) {
        auto& ball = world.create_object("Ball");
        ball.transform().set_position(engine::Vec3(static_cast<float>(i % 8) - 3.5f, 0.5f, static_cast<float>(i / 8)));
        ball.add_component<engine::MeshRenderer>()->mesh = engine::PrimitiveKind::Sphere;
    }

    long after_warm_up = 0;
    for (int frame = 0; frame < 600; ++frame) {
        renderer.render(world, settings.width, settings.height);
        context.swap();
        if (frame == 59) after_warm_up = resident_kib();
    }
    const long grown = resident_kib() - after_warm_up;
    EXPECT_LT(grown, 4 * 1024) << "grew by " << grown << " KiB over 540 frames";
}

} // namespace
} // namespace app
