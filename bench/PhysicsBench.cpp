/*
 * Times physics on a scene of spheres and a box floor: one benchmark measures a stepped frame, the
 * other the removal of the whole scene. Both fill a world through build_balls, which takes its
 * layout from BallScene, and step it untimed before anything is measured. The peak counter is
 * reset before the world exists, so the reported peak covers building as well as stepping.
 */
#include "bench/BallScene.h"
#include "bench/BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

namespace {

using bench::BallScene;
using engine::Vec3;

// The balls as a level would hold them: scene objects with a rigidbody and a sphere collider each.
void build_balls(engine::World& world, int count) {
    engine::physics(world).set_gravity({0.0f, BallScene::gravity, 0.0f});
    engine::GameObject& floor = world.create_object("Floor");
    floor.transform().set_position({0.0f, BallScene::floor_y, 0.0f});
    // BallScene gives half extents and the collider takes the full size, so a half of 5 becomes a
    // size of 10.
    floor.add_component<engine::BoxCollider>()->size =
        Vec3(BallScene::floor_half[0], BallScene::floor_half[1], BallScene::floor_half[2]) * 2.0f;
    for (const BallScene::Ball& b : BallScene::balls(count)) {
        engine::GameObject& ball = world.create_object("Ball");
        ball.transform().set_position({b.x, b.y, b.z});
        ball.add_component<engine::SphereCollider>()->radius = BallScene::radius;
        ball.add_component<engine::Rigidbody>()->mass = BallScene::mass;
    }
}

void BM_PhysicsBalls(benchmark::State& state) {
    bench::reset_peak();
    engine::World world;
    build_balls(world, static_cast<int>(state.range(0)));
    for (int i = 0; i < BallScene::warm_up_frames; ++i)
        world.step(BallScene::frame);
    for (auto _ : state)
        world.step(BallScene::frame);
    state.counters["balls"] = static_cast<double>(state.range(0));
    state.counters["peak_kB"] = bench::peak_kb();
}
BENCHMARK(BM_PhysicsBalls)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Ending a scene of resting balls, as a scene switch does.
void BM_PhysicsBallsClear(benchmark::State& state) {
    bench::reset_peak();
    engine::World world;
    for (auto _ : state) {
        // The same world serves every iteration, so each build relies on the previous clear_scene
        // having emptied it; otherwise the second pass of the 100-ball run would measure 200.
        state.PauseTiming();
        build_balls(world, static_cast<int>(state.range(0)));
        for (int i = 0; i < 30; ++i)
            world.step(BallScene::frame);
        state.ResumeTiming();
        world.clear_scene();
    }
    state.counters["balls"] = static_cast<double>(state.range(0));
    state.counters["peak_kB"] = bench::peak_kb();
}
// The count is fixed because the library otherwise chooses it from timed work alone, and the
// paused build and 30 steps would be repeated far more often.
BENCHMARK(BM_PhysicsBallsClear)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
