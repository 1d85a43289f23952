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

#include <memory>

namespace {

using bench::BallScene;
using engine::Vec3;

// The balls as a level would hold them: scene objects with a rigidbody and a sphere collider each.
void build_balls(engine::World& world, int count) {
    engine::physics(world).set_gravity({0.0f, BallScene::gravity, 0.0f});
    engine::GameObject& floor = world.create_object("Floor");
    floor.transform().set_position({0.0f, BallScene::floor_y, 0.0f});
    floor.add_component<engine::BoxCollider>()->set_size(
        Vec3(BallScene::floor_half[0], BallScene::floor_half[1], BallScene::floor_half[2]) * 2.0f);
    for (const BallScene::Ball& b : BallScene::balls(count)) {
        engine::GameObject& ball = world.create_object("Ball");
        ball.transform().set_position({b.x, b.y, b.z});
        ball.add_component<engine::SphereCollider>()->set_radius(BallScene::radius);
        ball.add_component<engine::Rigidbody>()->set_mass(BallScene::mass);
    }
}

struct EngineBalls {
    engine::World world;
    explicit EngineBalls(int count) { build_balls(world, count); }
    void frame() { world.step(BallScene::frame); }
};

auto make_scene(const benchmark::State& state) {
    return [count = static_cast<int>(state.range(0))] { return std::make_unique<EngineBalls>(count); };
}

void finish(benchmark::State& state) {
    state.counters["balls"] = static_cast<double>(state.range(0));
    state.counters["peak_kB"] = bench::peak_kb();
}

// The balls falling and coming to rest: frames 0 to 180.
void BM_PhysicsBallsSettling(benchmark::State& state) {
    bench::reset_peak();
    bench::time_window(state, make_scene(state), 0, BallScene::settled_frame);
    finish(state);
}
BENCHMARK(BM_PhysicsBallsSettling)->Apply(bench::ball_windows);

// All of them asleep: frames 180 to 720.
void BM_PhysicsBallsResting(benchmark::State& state) {
    bench::reset_peak();
    bench::time_window(state, make_scene(state), BallScene::settled_frame, BallScene::resting_end);
    finish(state);
}
BENCHMARK(BM_PhysicsBallsResting)->Apply(bench::ball_windows);

// Ending a scene of balls, as a scene switch does.
void BM_PhysicsBallsClear(benchmark::State& state) {
    bench::reset_peak();
    bench::time_teardown(state, make_scene(state), [](auto& scene) { scene->world.clear_scene(); });
    finish(state);
}
BENCHMARK(BM_PhysicsBallsClear)->Apply(bench::ball_teardowns);

// Destroying the whole world with its balls, as quitting does.
void BM_PhysicsBallsWorldEnd(benchmark::State& state) {
    bench::reset_peak();
    bench::time_teardown(state, make_scene(state), [](auto& scene) { scene.reset(); });
    finish(state);
}
BENCHMARK(BM_PhysicsBallsWorldEnd)->Apply(bench::ball_teardowns);

} // namespace
