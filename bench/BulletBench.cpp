// The balls scene written against Bullet directly, with nothing of the engine in between but, on the
// matched side, the dispatcher the engine hands Bullet for its contacts: the yardstick for what the
// engine's physics costs on top of it. It uses the engine's sleeping thresholds and the one world
// setting the engine changes (only awake objects' bounds are refreshed each step), so both sides
// put the same balls to rest in the same frames.
#include "bench/BallScene.h"
#include "bench/BenchSupport.h"
#include "engine/physics/ContactDispatcher.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

using bench::BallScene;

// Bullet as it comes, or with the choices the engine makes for every world and ball on top of the
// sleeping thresholds: its dispatcher's growing contact pools, the exact sphere-box test for a ball
// on a box, and balls swept against passing through a thin board. The matched side tells what the
// engine costs over Bullet doing the same work; the plain side, what its choices cost or save too.
enum class Setup { Plain, Matched };

btDefaultCollisionConstructionInfo pools_for(Setup setup) {
    btDefaultCollisionConstructionInfo info;
    if (setup == Setup::Matched) { // the engine's dispatcher keeps its own
        info.m_defaultMaxPersistentManifoldPoolSize = 1;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1;
    }
    return info;
}

std::unique_ptr<btCollisionDispatcher> dispatcher_for(Setup setup,
                                                      btDefaultCollisionConfiguration& configuration) {
    if (setup == Setup::Matched) return std::make_unique<engine::ContactDispatcher>(configuration);
    return std::make_unique<btCollisionDispatcher>(&configuration);
}

struct BareBulletBalls {
    // The pools contacts are allocated from and the dispatcher, which holds nothing once the pairs
    // have gone, outlive a clear, as the engine's do.
    Setup setup;
    btDefaultCollisionConfiguration configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btSphereBoxCollisionAlgorithm::CreateFunc sphere_box;
    btSphereBoxCollisionAlgorithm::CreateFunc box_sphere;
    std::unique_ptr<btDbvtBroadphase> broadphase = std::make_unique<btDbvtBroadphase>();
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver =
        std::make_unique<btSequentialImpulseConstraintSolver>();
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape floor_shape{
        btVector3(BallScene::floor_half[0], BallScene::floor_half[1], BallScene::floor_half[2])};
    btSphereShape ball_shape{BallScene::radius};
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BareBulletBalls(int count, Setup how = Setup::Plain)
        : setup(how), configuration(pools_for(how)), dispatcher(dispatcher_for(how, configuration)),
          world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                          &configuration)) {
        if (setup == Setup::Matched) {
            box_sphere.m_swapped = true;
            dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box);
            dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere);
        }
        world->setGravity(btVector3(0, BallScene::gravity, 0));
        world->setForceUpdateAllAabbs(false);
        add(0.0f, &floor_shape, btVector3(0, BallScene::floor_y, 0));
        for (const BallScene::Ball& b : BallScene::balls(count))
            add(BallScene::mass, &ball_shape, btVector3(b.x, b.y, b.z));
    }
    ~BareBulletBalls() { clear(); }
    BareBulletBalls(const BareBulletBalls&) = delete;
    BareBulletBalls& operator=(const BareBulletBalls&) = delete;

    // Bullet's quickest teardown: removing objects one by one scans every pair and every body each
    // time, so the pairs are emptied in one pass first and the world then frees each object's proxy
    // with nothing left to scan. The world's parts and the bodies go; the pools and dispatcher stay.
    void clear() {
        if (!world) return;
        btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        while (pairs.size() > 0) {
            btBroadphasePair& last = pairs[pairs.size() - 1];
            cache->removeOverlappingPair(last.m_pProxy0, last.m_pProxy1, dispatcher.get());
        }
        world.reset();
        solver.reset();
        broadphase.reset();
        bodies.clear();
        states.clear();
    }

    void add(float mass, btCollisionShape* shape, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        states.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setSleepingThresholds(0.02f, 0.05f);
        if (setup == Setup::Matched && mass > 0.0f) {
            bodies.back()->setCcdMotionThreshold(0.25f * BallScene::radius);
            bodies.back()->setCcdSweptSphereRadius(0.95f * BallScene::radius);
        }
        world->addRigidBody(bodies.back().get());
    }

    void frame() { world->stepSimulation(BallScene::frame, 5, BallScene::step); }
};

auto make_scene(const benchmark::State& state, Setup setup = Setup::Plain) {
    return [count = static_cast<int>(state.range(0)), setup] {
        return std::make_unique<BareBulletBalls>(count, setup);
    };
}

void finish(benchmark::State& state) {
    state.counters["balls"] = static_cast<double>(state.range(0));
    state.counters["peak_kB"] = bench::peak_kb();
}

void BM_BulletBallsSettling(benchmark::State& state) {
    bench::reset_peak();
    bench::time_window(state, make_scene(state), 0, BallScene::settled_frame);
    finish(state);
}
BENCHMARK(BM_BulletBallsSettling)->Apply(bench::ball_windows);

void BM_BulletBallsResting(benchmark::State& state) {
    bench::reset_peak();
    bench::time_window(state, make_scene(state), BallScene::settled_frame, BallScene::resting_end);
    finish(state);
}
BENCHMARK(BM_BulletBallsResting)->Apply(bench::ball_windows);

void BM_BulletMatchedBallsSettling(benchmark::State& state) {
    bench::reset_peak();
    bench::time_window(state, make_scene(state, Setup::Matched), 0, BallScene::settled_frame);
    finish(state);
}
BENCHMARK(BM_BulletMatchedBallsSettling)->Apply(bench::ball_windows);

void BM_BulletMatchedBallsResting(benchmark::State& state) {
    bench::reset_peak();
    bench::time_window(state, make_scene(state, Setup::Matched), BallScene::settled_frame,
                       BallScene::resting_end);
    finish(state);
}
BENCHMARK(BM_BulletMatchedBallsResting)->Apply(bench::ball_windows);

// Emptying the world as a scene switch does: the pools and the dispatcher stay, as the engine's
// clear keeps them.
void BM_BulletBallsClear(benchmark::State& state) {
    bench::reset_peak();
    bench::time_teardown(state, make_scene(state), [](auto& scene) { scene->clear(); });
    finish(state);
}
BENCHMARK(BM_BulletBallsClear)->Apply(bench::ball_teardowns);

// The same with the engine's contact choices: what the engine's clear costs over Bullet doing the
// same work.
void BM_BulletMatchedBallsClear(benchmark::State& state) {
    bench::reset_peak();
    bench::time_teardown(state, make_scene(state, Setup::Matched), [](auto& scene) { scene->clear(); });
    finish(state);
}
BENCHMARK(BM_BulletMatchedBallsClear)->Apply(bench::ball_teardowns);

// Everything freed, the pools too, as ending the engine's world does.
void BM_BulletBallsWorldEnd(benchmark::State& state) {
    bench::reset_peak();
    bench::time_teardown(state, make_scene(state), [](auto& scene) { scene.reset(); });
    finish(state);
}
BENCHMARK(BM_BulletBallsWorldEnd)->Apply(bench::ball_teardowns);

} // namespace
