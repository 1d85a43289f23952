#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/reflect/ClassBuilder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <malloc.h>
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
    Routine Pulse() {
        for (;;) {
            ++beats_;
            co_await engine::next_frame();
        }
    }
    static void describe(ClassBuilder<Drifter>& c) { c.field("speed", &Drifter::speed); }

private:
    long beats_ = 0;
};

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
    builder.throw_if_failed();
    return roots;
}

// The process's peak resident set since the last reset_peak(), in kilobytes.
double peak_kb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// So that each benchmark reports its own peak rather than the largest run before it: the heap the
// previous one freed is handed back first, or it would still count as resident.
void reset_peak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_Frame(benchmark::State& state) {
    reset_peak();
    const int objects = static_cast<int>(state.range(0));
    engine::World world;
    world.registry().add<Drifter>("Drifter");
    world.attach_roots(build(world, scene_of(objects)));
    world.step(1.0f / 60.0f); // starts, and each routine's first run
    for (auto _ : state)
        world.step(1.0f / 60.0f);
    state.counters["objects"] = objects;
    state.counters["routines"] = static_cast<double>(world.scheduler().routine_count());
    state.counters["peak_kB"] = peak_kb();
}
BENCHMARK(BM_Frame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadScene(benchmark::State& state) {
    reset_peak();
    const int objects = static_cast<int>(state.range(0));
    const nlohmann::json doc = scene_of(objects);
    engine::World world;
    world.registry().add<Drifter>("Drifter");
    for (auto _ : state) {
        world.attach_roots(build(world, doc));
        state.PauseTiming();
        world.clear_scene();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["peak_kB"] = peak_kb();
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
    reset_peak();
    const int objects = static_cast<int>(state.range(0));
    const nlohmann::json doc = scene_of(objects);
    engine::World world;
    world.registry().add<Drifter>("Drifter");
    for (auto _ : state) {
        state.PauseTiming();
        world.attach_roots(build(world, doc));
        world.step(1.0f / 60.0f);
        state.ResumeTiming();
        world.clear_scene();
    }
    state.counters["objects"] = objects;
    state.counters["peak_kB"] = peak_kb();
}
BENCHMARK(BM_ClearScene)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
