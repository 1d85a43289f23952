// The resting-balls scene written against Bullet directly, with nothing of the engine in between:
// the yardstick for what the engine's physics costs on top of it.
#include "bench/BallScene.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

using bench::BallScene;

struct BareBulletBalls {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floor_shape{
        btVector3(BallScene::floor_half[0], BallScene::floor_half[1], BallScene::floor_half[2])};
    btSphereShape ball_shape{BallScene::radius};
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BareBulletBalls(int count, bool update_all_aabbs) {
        world.setGravity(btVector3(0, BallScene::gravity, 0));
        world.setForceUpdateAllAabbs(update_all_aabbs);
        add(0.0f, &floor_shape, btVector3(0, BallScene::floor_y, 0));
        for (const BallScene::Ball& b : BallScene::balls(count))
            add(BallScene::mass, &ball_shape, btVector3(b.x, b.y, b.z));
    }

    ~BareBulletBalls() {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }

    void add(float mass, btCollisionShape* shape, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        states.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // The engine's sleeping thresholds, so both sides put the same balls to rest.
        bodies.back()->setSleepingThresholds(0.02f, 0.05f);
        world.addRigidBody(bodies.back().get());
    }

    void frame() { world.stepSimulation(BallScene::frame, 5, BallScene::step); }
};

void run_bare(benchmark::State& state, bool update_all_aabbs) {
    bench::reset_peak();
    BareBulletBalls scene(static_cast<int>(state.range(0)), update_all_aabbs);
    for (int i = 0; i < BallScene::warm_up_frames; ++i)
        scene.frame();
    for (auto _ : state)
        scene.frame();
    state.counters["balls"] = static_cast<double>(state.range(0));
    state.counters["peak_kB"] = bench::peak_kb();
}
// Bullet as it comes.
void BM_BulletBalls(benchmark::State& state) {
    run_bare(state, true);
}
BENCHMARK(BM_BulletBalls)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// With the one setting the engine changes: only awake objects' bounds are refreshed each step.
void BM_BulletBallsAwakeAabbs(benchmark::State& state) {
    run_bare(state, false);
}
BENCHMARK(BM_BulletBallsAwakeAabbs)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
