#include "app/program/Assets.h"
#include "app/program/GameSession.h"
#include "app/program/WindowRunner.h"
#include "app/render/GlContext.h"
#include "app/render/SceneRenderer.h"
#include "app/render/UiRenderer.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/store/Store.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <iostream>
#include <memory>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kDt = 1.0f / 60.0f;

// The real gameplay scene (archery, in its cutscene) at the window's default size on whatever GL the
// offscreen driver finds (software GL on a machine without a GPU; LP_NUM_THREADS sets its rasterizer
// threads). glFinish makes the time include the drawing itself, not only handing the commands over.
struct GameplayFixture {
    std::unique_ptr<app::GlContext> context;
    std::unique_ptr<app::SceneRenderer> renderer;
    std::unique_ptr<app::UiRenderer> ui;
    std::unique_ptr<app::GameSession> session;

    explicit GameplayFixture(int samples = app::SceneRenderer::kAutomatic) {
        app::WindowSettings window;
        window.width = kWidth;
        window.height = kHeight;
        window.offscreen = true;
        context = std::make_unique<app::GlContext>(window);
        renderer = std::make_unique<app::SceneRenderer>(samples);
        ui = std::make_unique<app::UiRenderer>(app::find_font(app::find_assets()));
        app::SessionSettings settings;
        settings.assets = app::find_assets();
        session = std::make_unique<app::GameSession>(settings, std::cerr);
        engine::World& world = session->world();
        world.store().set_int("Level", 1);
        world.scenes().load_now("Gameplay");
        // Past the first frames, so every start has run and the cutscene is under way.
        for (int i = 0; i < 30; ++i)
            world.step(kDt);
    }
};

// The argument is the multisampling: 0 is the game's own choice (4 on a GPU, 1 straight into the
// window on software GL), 4 shows what the samples cost on software GL. "samples" is what the driver
// gave.
void BM_RenderGameplayScene(benchmark::State& state) {
    GameplayFixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.renderer->render(f.session->world(), kWidth, kHeight);
        glFinish();
    }
    state.counters["samples"] = f.renderer->samples();
    state.counters["draw_calls"] = f.renderer->draw_calls();
    state.counters["meshes"] = f.renderer->meshes_drawn();
    state.counters["culled"] = f.renderer->meshes_culled();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The CPU column is the whole process's: software GL draws on its own threads, and on a busy machine
// their CPU time moves less than the wall clock does.
BENCHMARK(BM_RenderGameplayScene)
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// A whole frame as the window runs it: the game's step with the scene and the HUD drawn in it, then
// the swap.
void BM_GameplayFrame(benchmark::State& state) {
    GameplayFixture f;
    engine::World& world = f.session->world();
    for (auto _ : state) {
        world.step(kDt, [&] {
            f.renderer->render(world, kWidth, kHeight);
            f.ui->draw(world, kWidth, kHeight);
        });
        f.context->swap();
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
