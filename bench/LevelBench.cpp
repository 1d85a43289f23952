#include "app/automation/Autoplay.h"
#include "app/program/Assets.h"
#include "app/program/GameSession.h"
#include "bench/BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The gameplay scene of one level, headless, its cutscene skipped as soon as Skip can be tapped.
struct LevelFixture {
    std::unique_ptr<app::GameSession> session;
    std::unique_ptr<app::Autoplay> bot;
    std::ostringstream bot_log;
    int level;

    explicit LevelFixture(int index) : level(index) { load(); }

    engine::World& world() { return session->world(); }

    void load() {
        bot.reset();
        session.reset();
        app::SessionSettings settings;
        settings.assets = app::find_assets();
        session = std::make_unique<app::GameSession>(settings, std::cerr);
        world().store().set_int("Level", level);
        world().scenes().load_now("Gameplay");
        for (int i = 0; i < 600; ++i) {
            world().step(kDt);
            engine::GameObject* skip = world().find_path("/HUD/Canvas/Skip");
            auto* button = skip ? skip->get_component<engine::Button>() : nullptr;
            if (button && button->can_receive() && button->click()) break;
        }
        world().step(kDt);
        bot = std::make_unique<app::Autoplay>(world(), app::Autoplay::Goal::Pass, bot_log);
    }
};

// One frame in play: the bot's inputs, then the frame they lead to. A level played to its end is
// loaded again outside the timing.
void BM_Level(benchmark::State& state) {
    bench::reset_peak();
    LevelFixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (f.bot->done()) {
            state.PauseTiming();
            f.load();
            state.ResumeTiming();
        }
        f.bot->act();
        f.world().step(kDt);
    }
    state.counters["peak_kB"] = bench::peak_kb();
}
BENCHMARK(BM_Level)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// A frame of the level at rest, waiting for the player's first move.
void BM_LevelIdle(benchmark::State& state) {
    bench::reset_peak();
    LevelFixture f(static_cast<int>(state.range(0)));
    for (int i = 0; i < 240; ++i)
        f.world().step(kDt);
    for (auto _ : state)
        f.world().step(kDt);
    state.counters["peak_kB"] = bench::peak_kb();
}
BENCHMARK(BM_LevelIdle)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace
