#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <random>
#include <vector>

namespace bench {

// The resting-balls scene, shared by the engine's and bare Bullet's versions so that both simulate
// exactly the same starting poses.
struct BallScene {
    static constexpr float radius = 0.12f;
    static constexpr float mass = 1.0f;
    static constexpr float spacing = 0.3f;
    static constexpr float floor_half[3] = {200.0f, 1.0f, 200.0f};
    static constexpr float floor_y = -1.0f;
    static constexpr float gravity = -9.81f;
    static constexpr float frame = 1.0f / 60.0f;
    static constexpr float step = 0.02f;
    // The windows every physics benchmark times, the same frames on both sides: the balls falling
    // and coming to rest, then all of them asleep. A clear or a teardown comes after clear_after.
    static constexpr int settled_frame = 180;
    static constexpr int resting_end = 720;
    static constexpr int clear_after = 30;

    struct Ball {
        float x, y, z;
    };

    // Fills a square grid row by row: 1000 balls give a side of 32. The fixed seed repeats the
    // same lifts on each call, and the lowest possible ball just touches the floor.
    static std::vector<Ball> balls(int count) {
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        std::mt19937 random(12345u);
        std::uniform_real_distribution<float> lift(0.0f, 0.5f);
        std::vector<Ball> out;
        out.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const float x = (static_cast<float>(i % side) - 0.5f * static_cast<float>(side)) * spacing;
            const float z = (static_cast<float>(i / side) - 0.5f * static_cast<float>(side)) * spacing;
            out.push_back({x, radius + lift(random), z});
        }
        return out;
    }
};

// The ball counts every physics benchmark runs at, on both sides: a window of frames is timed by
// the library's own count of runs, a teardown ten times over.
inline void ball_windows(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}
inline void ball_teardowns(benchmark::internal::Benchmark* b) {
    ball_windows(b);
    b->Iterations(10);
}

// The thread's own processor time: on a shared machine the wall clock also counts the time the
// benchmark waited for a core.
inline double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Times frames [from, to) of a fresh scene from `make` (a callable returning a pointer-like scene
// with frame()). What comes before the window and the teardown after it are not timed. The
// library's own figures are the whole window; the "frame_us" counter, processor time per frame, is
// the one to compare across N and between the engine and bare Bullet.
template <class State, class Make> void time_window(State& state, Make make, int from, int to) {
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = make();
        for (int i = 0; i < from; ++i)
            scene->frame();
        state.ResumeTiming();
        const double start = cpu_seconds();
        for (int i = from; i < to; ++i)
            scene->frame();
        total += cpu_seconds() - start;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["frame_us"] = total * 1e6 / (static_cast<double>(state.iterations()) * (to - from));
}

// Times how the scene from `make` goes away after clear_after frames, by `end(scene)`.
template <class State, class Make, class End> void time_teardown(State& state, Make make, End end) {
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = make();
        for (int i = 0; i < BallScene::clear_after; ++i)
            scene->frame();
        state.ResumeTiming();
        const double start = cpu_seconds();
        end(scene);
        total += cpu_seconds() - start;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["clear_ms"] = total * 1e3 / static_cast<double>(state.iterations());
}

} // namespace bench
