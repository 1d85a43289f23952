/*
 * Times a World that holds many small scripted objects: running a frame, loading a scene and
 * clearing it. Drifter scenes are written as JSON by scene_of, turned into objects by build and
 * handed to the world by attach_roots, while Tickers are created directly in code. A type has to
 * be registered under the name the scene uses before the scene is built. Work that a benchmark
 * does not measure is done before its loop or while the timer is paused.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Behaviour;
using engine::ClassBuilder;
using engine::Routine;
using engine::Vec3;

// What a typical scene object costs a frame: a small transform update every frame and a routine
// that wakes every frame.
class Drifter : public Behaviour {
public:
    float speed = 1.0f;

    void on_start() override { start_routine(Pulse(), "Pulse"); }
    void on_update() override {
        engine::Transform& t = transform();
        t.set_local_position(t.local_position() + Vec3(speed * time().delta(), 0.0f, 0.0f));
    }
    // Never returns by itself. The co_await gives control back on each pass; without it the first
    // run would spin forever.
    Routine Pulse() {
        for (;;) {
            ++beats_;
            co_await engine::next_frame();
        }
    }
    // The name given here is the key scene_of writes, so each loaded object gets its own speed.
    static void describe(ClassBuilder<Drifter>& c) { c.field("speed", &Drifter::speed); }

private:
    long beats_ = 0;
};

// Builds the scene document. Object 250 gets position (50, 0, 2), a Y rotation of 250 and speed
// 0.5 + 5 * 0.25 = 1.75, as 250 % 7 is 5. In these braces a list of pairs that start with a string
// becomes a JSON object and other lists become arrays, so the extra braces around the component
// make a one-element array.
nlohmann::json scene_of(int objects) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < objects; ++i) {
        list.push_back({{"name", "Object" + std::to_string(i)},
                        {"transform", {{"position", {i % 100, 0, i / 100}}, {"rotation", {0, i % 360, 0}}}},
                        {"components", {{{"type", "Drifter"}, {"speed", 0.5 + (i % 7) * 0.25}}}}});
    }
    return {{"name", "Bench"}, {"objects", list}};
}

std::vector<std::shared_ptr<engine::GameObject>> build(engine::World& world, const nlohmann::json& doc) {
    engine::SceneBuilder builder(world.registry(), world.scenes().templates(), "bench.json");
    auto roots = builder.build_scene(doc);
    // Turns a build failure into an exception, so no benchmark runs on a partly built scene.
    builder.throw_if_failed();
    return roots;
}

void BM_Frame(benchmark::State& state) {
    bench::reset_peak();
    const int objects = static_cast<int>(state.range(0));
    engine::World world;
    world.registry().add<Drifter>("Drifter");
    world.attach_roots(build(world, scene_of(objects)));
    world.step(1.0f / 60.0f); // starts, and each routine's first run
    for (auto _ : state)
        world.step(1.0f / 60.0f);
    state.counters["objects"] = objects;
    // Pulse never finishes, so the routines are still running when they are counted after the
    // loop.
    state.counters["routines"] = static_cast<double>(world.scheduler().routine_count());
    state.counters["peak_kB"] = bench::peak_kb();
}
BENCHMARK(BM_Frame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadScene(benchmark::State& state) {
    bench::reset_peak();
    const int objects = static_cast<int>(state.range(0));
    // Made once outside the loop: the timing covers building and attaching objects, not composing
    // the JSON.
    const nlohmann::json doc = scene_of(objects);
    engine::World world;
    world.registry().add<Drifter>("Drifter");
    for (auto _ : state) {
        world.attach_roots(build(world, doc));
        // Clearing is left out of the load time, but it must happen so that the next pass loads
        // into an empty scene.
        state.PauseTiming();
        world.clear_scene();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["peak_kB"] = bench::peak_kb();
}
BENCHMARK(BM_LoadScene)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Ending a scene of N running objects: what a switch pays before the next scene comes in.
void BM_ClearScene(benchmark::State& state) {
    bench::reset_peak();
    const int objects = static_cast<int>(state.range(0));
    const nlohmann::json doc = scene_of(objects);
    engine::World world;
    world.registry().add<Drifter>("Drifter");
    for (auto _ : state) {
        state.PauseTiming();
        world.attach_roots(build(world, doc));
        // One step runs the starts, so the scene being cleared has live routines to end.
        world.step(1.0f / 60.0f);
        state.ResumeTiming();
        world.clear_scene();
    }
    state.counters["objects"] = objects;
    state.counters["peak_kB"] = bench::peak_kb();
}
BENCHMARK(BM_ClearScene)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A typical ticking object: a nudge to its transform every frame and a routine that sleeps most of
// the time, as a blinking light or a spawner would.
class Ticker : public Behaviour {
public:
    void on_start() override { start_routine(Tick(), "Tick"); }
    void on_update() override {
        engine::Transform& t = transform();
        t.set_local_position(t.local_position() + Vec3(0.0f, 0.01f * time().delta(), 0.0f));
    }
    Routine Tick() {
        for (;;) {
            ++ticks_;
            // At 60 steps a second this sleeps for about 45 frames, while on_update still runs on
            // each of them.
            co_await engine::wait_seconds(0.75f);
        }
    }
    static void describe(ClassBuilder<Ticker>&) {}

private:
    long ticks_ = 0;
};

void BM_Tickers(benchmark::State& state) {
    bench::reset_peak();
    const int objects = static_cast<int>(state.range(0));
    engine::World world;
    world.registry().add<Ticker>("Ticker");
    for (int i = 0; i < objects; ++i)
        world.create_object("Ticker" + std::to_string(i)).add_component<Ticker>();
    // Runs the starts outside the timing. The tickers begin their waits together here, so their
    // wakes also fall together instead of spreading over the frames.
    world.step(1.0f / 60.0f);
    for (auto _ : state)
        world.step(1.0f / 60.0f);
    state.counters["objects"] = objects;
    state.counters["peak_kB"] = bench::peak_kb();
}
BENCHMARK(BM_Tickers)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
