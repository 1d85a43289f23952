#include "app/program/WindowRunner.h"
#include "app/render/GlContext.h"
#include "app/render/UiRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace app {
namespace {

long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The software rasterizer keeps every frame drawn into the window until it hears that one ended;
// under the offscreen driver no swap used to tell it, so a long screenshot run grew by the frame.
// Frames drawn straight into the window (a HUD of forty panels) show it plainest: nothing else ends
// the rasterizer's frame for it.
TEST(OffscreenMemoryTest, ResidentMemoryStaysFlatOverSixHundredFrames) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer holds freed memory back (up to 256 MB) to catch late uses, so the "
                    "resident size says nothing here";
#endif
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.offscreen = true;
    GlContext context(settings);
    UiRenderer ui(find_font(SPORTS_SOURCE_ASSETS));

    engine::World world;
    auto& canvas = world.create_object("Canvas");
    canvas.add_component<engine::UiRect>()->size = {1280, 720};
    for (int i = 0; i < 40; ++i) {
        auto& panel = world.create_object("Panel", &canvas);
        auto* rect = panel.add_component<engine::UiRect>();
        rect->anchor = {static_cast<float>(i % 8) / 8.0f + 0.05f, static_cast<float>(i / 8) / 5.0f + 0.1f};
        rect->size = {120, 100};
        panel.add_component<engine::Image>()->sprite = "round";
    }

    long after_warm_up = 0;
    for (int frame = 0; frame < 600; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        ui.draw(world, settings.width, settings.height);
        context.swap();
        if (frame == 59) after_warm_up = resident_kib();
    }
    const long grown = resident_kib() - after_warm_up;
    EXPECT_LT(grown, 4 * 1024) << "grew by " << grown << " KiB over 540 frames";
}

} // namespace
} // namespace app
