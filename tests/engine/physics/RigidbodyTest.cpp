/*
 * Steps small worlds with a fixed clock and compares bodies, colliders and the physics with
 * numbers worked out by hand. The helpers below build a floor, a ball or a weightless body, and
 * the tests then change something, advance the world and read poses and velocities back. Much of
 * the behaviour is given as tables of cases, and each case gets a new World, so sleep, gravity and
 * leftover frame time do not carry over. Expected heights follow from the floor's top at y = 0.5
 * plus the distance from a body's origin down to its lowest point. References to objects belong to
 * their World and are used only while it lives.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/anim/Clip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/Near.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// The tables below rely on a step of 0.02 s: sixty frames of 1/60 s come to 50 steps, and 40 m/s
// covers 0.8 m in one.
constexpr float kStep = PhysicsWorld::fixed_step;

using support::near;

// Counts frames, not physics steps: a frame shorter than kStep may run no step, and with the time
// scale at 0 the frames still pass while nothing moves.
void run(World& world, float seconds, float frame = kStep) {
    // Rounding to the nearest count keeps float noise from costing a frame: 0.2 / 0.02 may come
    // out just under 10, and truncating it would run only 9 steps.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i)
        world.step(frame);
}

// The floor has a collider but no Rigidbody, so nothing moves it unless a test does. The box is 1
// thick and its centre lies half of that below top: the default top of 0.5 puts the centre at y =
// 0.
GameObject& make_floor(World& world, float top = 0.5f) {
    GameObject& floor = world.create_object("Floor");
    floor.transform().set_position({0, top - 0.5f, 0});
    floor.add_component<BoxCollider>()->set_size({20, 1, 20});
    return floor;
}

// Mass, drag and gravity stay at their defaults. A ball of the default radius lying on the default
// floor has its centre at 0.5 + 0.5 = 1.0, the height many tests start from or wait for.
GameObject& make_ball(World& world, Vec3 position, float radius = 0.5f) {
    GameObject& ball = world.create_object("Ball");
    ball.transform().set_position(position);
    ball.add_component<SphereCollider>()->set_radius(radius);
    ball.add_component<Rigidbody>();
    return ball;
}

// A body out in space: only what the test itself does changes its velocity.
Rigidbody& floating_body(World& world) {
    Rigidbody& body = *make_ball(world, {0, 0, 0}).get_component<Rigidbody>();
    // With gravity off, no floor to touch and the default drag of 0, a velocity stays as set until
    // the test acts on it, so the checks can use tight tolerances.
    body.set_use_gravity(false);
    return body;
}

TEST(RigidbodyFall, EachShapeComesToRestOnItsScaledExtent) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> shape;
        Vec3 scale;
        float rest_y; // the floor's top is at 0.5
    };
    // Each rest_y is 0.5 plus the scaled distance from the origin down to the shape's lowest
    // point. A scale of {1, 2, 1} turns the sphere's radius of 0.5 into 1, giving 1.5; the tall
    // box has a half height of 1.5, giving 2.0; the capsule is 2 high, giving 1.5.
    const std::vector<Case> cases = {
        {"sphere", [](GameObject& o) { o.add_component<SphereCollider>(); }, {1, 1, 1}, 1.0f},
        {"sphere scaled by its largest axis",
         [](GameObject& o) { o.add_component<SphereCollider>(); },
         {1, 2, 1},
         1.5f},
        {"box", [](GameObject& o) { o.add_component<BoxCollider>(); }, {1, 1, 1}, 1.0f},
        {"tall box", [](GameObject& o) { o.add_component<BoxCollider>(); }, {1, 3, 1}, 2.0f},
        {"capsule on its end", [](GameObject& o) { o.add_component<CapsuleCollider>(); }, {1, 1, 1}, 1.5f},
        {"offset box",
         [](GameObject& o) {
             // The box now spans 0.5 to 1.5 above the origin, so its underside meets the floor's
             // top when the origin is at 0, inside the floor. A shape that ignored its centre
             // would rest at 1.0.
             o.add_component<BoxCollider>()->set_center({0, 1, 0});
         },
         {1, 1, 1},
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        make_floor(world);
        GameObject& body = world.create_object("Body");
        body.transform().set_position({0, 4, 0});
        body.transform().set_local_scale(c.scale);
        c.shape(body);
        auto* rb = body.add_component<Rigidbody>();
        // Four seconds cover the drop, the settling and the wait before Bullet puts a still body
        // to sleep, so the speed checked below has truly died away.
        run(world, 4.0f);
        EXPECT_NEAR(body.transform().position().y, c.rest_y, 0.02f);
        EXPECT_LT(glm::length(rb->velocity()), 1e-3f);
    }
}

// Gravity and forces are integrated once per step, before Bullet moves the body, so the numbers
// are exact: v_n = n * g * step.
TEST(PhysicsGravity, AcceleratesBodiesByItsVectorEachStep) {
    struct Case {
        const char* name;
        std::function<void(World&)> setup;
        Vec3 velocity_after_10_steps;
    };
    const std::vector<Case> cases = {
        {"default", [](World&) {}, Vec3(0, -9.81f, 0) * (10 * kStep)},
        {"changed",
         [](World& w) {
             physics(w).set_gravity({0, 0, 5});
         },
         Vec3(0, 0, 5) * (10 * kStep)},
        {"changed mid-flight",
         [](World& w) {
             // This setup uses up five of the ten steps itself, and the loop below runs only the
             // remaining five. The two gravities then add up to (0.2, -0.981, 0).
             run(w, 5 * kStep);
             physics(w).set_gravity({2, 0, 0});
         },
         Vec3(0, -9.81f, 0) * (5 * kStep) + Vec3(2, 0, 0) * (5 * kStep)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        EXPECT_EQ(physics(world).gravity(), Vec3(0, -9.81f, 0));
        auto* body = make_ball(world, {0, 100, 0}).get_component<Rigidbody>();
        c.setup(world);
        // The loop goes by elapsed time because a setup may already have stepped the world. The
        // margin of 1e-4 absorbs rounding: a clock reading just under 0.2 after ten steps would
        // otherwise trigger an eleventh.
        while (world.time().elapsed() < 10 * kStep - 1e-4)
            world.step(kStep);
        EXPECT_TRUE(near(body->velocity(), c.velocity_after_10_steps, 1e-4f));
    }
}

TEST(PhysicsGravity, ChangeWakesABodyAsleepOnTheFloor) {
    World world;
    make_floor(world);
    GameObject& ball = make_ball(world, {0, 1, 0});
    run(world, 4.0f); // long enough for Bullet to put it to sleep
    physics(world).set_gravity({0, 9.81f, 0});
    run(world, 0.5f);
    EXPECT_GT(ball.transform().position().y, 1.5f);
}

TEST(RigidbodyForce, EachModeChangesTheVelocityOnTheNextStepOnly) {
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 force;
        Vec3 change;
    };
    // Force is scaled by step and divided by mass, Acceleration is scaled by step alone, Impulse
    // is divided by mass alone, and VelocityChange is taken as it is. For a push of 10 on mass 2
    // that gives 0.1, 0.2, 5 and 10 m/s.
    const std::vector<Case> cases = {
        {ForceMode::Force, 2.0f, {10, 0, 0}, {10 * kStep / 2, 0, 0}},
        {ForceMode::Force, 0.5f, {0, 0, -3}, {0, 0, -3 * kStep / 0.5f}},
        {ForceMode::Acceleration, 2.0f, {10, 0, 0}, {10 * kStep, 0, 0}},
        {ForceMode::Impulse, 2.0f, {10, 0, 0}, {5, 0, 0}},
        {ForceMode::VelocityChange, 2.0f, {10, 0, 0}, {10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        World world;
        Rigidbody& body = floating_body(world);
        body.set_mass(c.mass);
        body.set_velocity({1, 1, 1});
        body.add_force(c.force, c.mode);
        // Half-step frames: the force waits for the step instead of being lost or counted twice.
        world.step(kStep / 2);
        // Only this second half completes a fixed step, so the force must have been kept through a
        // frame in which no step ran.
        world.step(kStep / 2);
        EXPECT_TRUE(near(body.velocity(), Vec3(1) + c.change, 1e-4f));
        // Three further steps without a new push must leave the velocity alone, which shows that
        // the force was used up by the step that applied it.
        run(world, 3 * kStep);
        EXPECT_TRUE(near(body.velocity(), Vec3(1) + c.change, 1e-4f)) << "the force went on acting";
    }
}

TEST(RigidbodyForce, ForcesOfOneFrameAddUp) {
    World world;
    Rigidbody& body = floating_body(world);
    body.add_force({1, 0, 0});
    body.add_force({0, 2, 0});
    body.add_force({1, 0, 0});
    world.step(kStep);
    // The summed force (2, 2, 0) is multiplied by the step alone, so the default mass has to be 1:
    // the ball gains 0.04 m/s along x and along y.
    EXPECT_TRUE(near(body.velocity(), Vec3(2, 2, 0) * kStep, 1e-6f));
}

TEST(RigidbodyDrag, DividesTheVelocityEachStep) {
    for (const float drag : {0.0f, 0.5f, 5.0f, 40.0f}) {
        SCOPED_TRACE(drag);
        World world;
        Rigidbody& body = floating_body(world);
        body.set_drag(drag);
        body.set_velocity({10, 0, -4});
        float x = 0.0f;
        Vec3 expected(10, 0, -4);
        for (int i = 0; i < 20; ++i) {
            world.step(kStep);
            // Drag divides, so the speed shrinks towards zero without changing sign for any drag
            // from 0 up. With drag 5 the divisor is 1.1, and 10 m/s becomes 9.09 in the first
            // step.
            expected /= 1.0f + drag * kStep;
            // The position advances with the velocity after drag, not before it: at drag 5 the
            // first step moves 9.09 * 0.02 = 0.182, where the old velocity would give 0.2.
            // Swapping these two lines would make the expected x too large.
            x += expected.x * kStep;
        }
        EXPECT_TRUE(near(body.velocity(), expected, 1e-4f));
        EXPECT_NEAR(body.position().x, x, 1e-3f);
    }
}

// A negative drag would speed the body up, and -50 would make the divisor 1 + drag * step zero.
// The refused value must also leave the stored drag as it was.
TEST(RigidbodyDrag, NegativeDragIsRefused) {
    World world;
    Rigidbody& body = floating_body(world);
    EXPECT_THROW(body.set_drag(-1.0f), EngineError);
    EXPECT_EQ(body.drag, 0.0f);
}

TEST(RigidbodyKinematic, FollowsItsTransformAndIgnoresGravity) {
    World world;
    GameObject& paddle = world.create_object("Paddle");
    paddle.transform().set_position({0, 5, 0});
    paddle.add_component<BoxCollider>();
    auto* body = paddle.add_component<Rigidbody>();
    body->set_kinematic(true);
    run(world, 1.0f);
    // Exact equality is meant: a kinematic body takes its pose from its transform, so not even
    // rounding may creep in from the physics.
    EXPECT_EQ(paddle.transform().position(), Vec3(0, 5, 0));
    EXPECT_EQ(body->velocity(), Vec3(0));

    body->move_position({0.1f, 5, 0});
    world.step(kStep);
    EXPECT_EQ(body->position(), Vec3(0.1f, 5, 0));
    // The velocity of a kinematic body is the distance its move covered divided by the step: 0.1 /
    // 0.02 = 5 m/s.
    EXPECT_TRUE(near(body->velocity(), {0.1f / kStep, 0, 0}, 1e-3f)) << "the speed it moved at";
}

// The bat advances 0.05 a step, which is 2.5 m/s, and ends at x = 2.5 with its face at 3.0. Its
// face starts 1.0 away from the ball's near side, so they meet after about 20 steps. A ball of
// radius 0.5 kept in front of the bat must end near 3.5 or beyond.
TEST(RigidbodyKinematic, PushesADynamicBodyItMovesInto) {
    World world;
    physics(world).set_gravity({0, 0, 0});
    GameObject& ball = make_ball(world, {2, 0, 0});
    GameObject& bat = world.create_object("Bat");
    bat.add_component<BoxCollider>();
    bat.add_component<Rigidbody>()->set_kinematic(true);
    for (int i = 1; i <= 50; ++i) {
        bat.get_component<Rigidbody>()->move_position({0.05f * static_cast<float>(i), 0, 0});
        world.step(kStep);
    }
    EXPECT_GT(ball.transform().position().x, 3.0f);
    EXPECT_GT(ball.get_component<Rigidbody>()->velocity().x, 1.0f);
}

// Half a second of free fall covers about 1.2, taking the crate from 5 to about 3.8. Gravity must
// act again without any other push to start the fall.
TEST(RigidbodyKinematic, SwitchingBackToDynamicFalls) {
    World world;
    GameObject& crate = make_ball(world, {0, 5, 0});
    auto* body = crate.get_component<Rigidbody>();
    body->set_kinematic(true);
    run(world, 0.5f);
    EXPECT_EQ(crate.transform().position().y, 5.0f);
    body->set_kinematic(false);
    run(world, 0.5f);
    EXPECT_LT(crate.transform().position().y, 4.0f);
}

// A kick through kinematic and back replaces the flight: whatever the ball was doing, the same push
// sends it off at the same speed, and a force given before the switch is dropped with the flight.
TEST(RigidbodyKinematic, ASwitchThereAndBackWithinAFrameStopsTheBodyAtOnce) {
    struct Case {
        const char* name;
        Vec3 flight;
        bool asleep;
        Vec3 pushed_before; // a force added before the switch, in newtons
    };
    const std::vector<Case> cases = {
        {"rising fast", {0, 12, -20}, false, Vec3(0)},
        {"falling sideways", {7, -9, 3}, false, Vec3(0)},
        {"asleep on the floor", Vec3(0), true, Vec3(0)},
        {"pushed before the switch", {0, 5, 5}, false, {0, 0, 300}},
    };
    // With mass 0.45 this gives 400 * 0.02 / 0.45 = 17.8 m/s along z and 8.9 m/s upwards, less the
    // 0.2 m/s that gravity takes in the same step.
    const Vec3 kick{0, 200, 400}; // newtons over one step
    const float mass = 0.45f;
    Vec3 first_launch(0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        World world;
        make_floor(world);
        GameObject& ball = make_ball(world, {0, c.asleep ? 1.0f : 5.0f, 0}, 0.11f);
        auto& body = *ball.get_component<Rigidbody>();
        body.set_mass(mass);
        if (c.asleep) {
            run(world, 4.0f);
        } else {
            body.set_velocity(c.flight);
            // One step puts the ball really in flight before the switch, so the test covers a
            // moving body and not merely a velocity still waiting to be used.
            world.step(kStep);
        }
        // The last case's 300 N would add 300 * 0.02 / 0.45 = 13.3 m/s along z if it survived the
        // switch, far outside the tolerance on the launch. For the other cases this adds nothing.
        body.add_force(c.pushed_before);
        body.set_kinematic(true);
        // Read before any step runs: the switch itself has to clear the velocity, since a switch
        // straight back would otherwise pick the old flight up again.
        EXPECT_EQ(body.velocity(), Vec3(0)) << "stopped as soon as it is kinematic";
        body.set_kinematic(false);
        body.add_force(kick);
        world.step(kStep);
        const Vec3 launch = body.velocity();
        EXPECT_TRUE(near(launch, kick * (kStep / mass) + Vec3(0, -9.81f * kStep, 0), 1e-3f))
            << glm::to_string(launch);
        // The first case sets the reference. Comparing launches with each other at 1e-4 is
        // stricter than the comparison with the formula, so traces of the earlier motion show up
        // here.
        if (i == 0) first_launch = launch;
        EXPECT_TRUE(near(launch, first_launch, 1e-4f)) << "the same push, the same launch";
    }
}

// Counts steps by the velocity a free fall picks up, exactly 9.81 * step per step.
TEST(PhysicsStepping, RunsFixedStepsOfScaledTimeAtMostFivePerFrame) {
    struct Frame {
        float dt;
        float scale;
        int count;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        int steps;
    };
    // Frame time, multiplied by the scale, adds up until it fills a step: ten half-step frames
    // make 5 steps. A frame of 1 s would hold 50 steps but runs 5, and the excess is discarded, so
    // the next normal frame adds just one for a total of 6. A kept backlog would make that frame
    // run five more.
    const std::vector<Case> cases = {
        {"one step a frame", {{kStep, 1, 10}}, 10},
        {"half-step frames", {{kStep / 2, 1, 10}}, 5},
        {"sixty frames a second", {{1 / 60.f, 1, 60}}, 50},
        {"time scale 0 freezes", {{kStep, 0, 50}}, 0},
        {"half time scale", {{kStep, 0.5f, 10}}, 5},
        {"a long frame runs five", {{1.0f, 1, 1}}, 5},
        {"and drops the rest", {{1.0f, 1, 1}, {kStep, 1, 1}}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto* body = make_ball(world, {0, 100, 0}).get_component<Rigidbody>();
        for (const Frame& f : c.frames) {
            world.time().set_scale(f.scale);
            for (int i = 0; i < f.count; ++i)
                world.step(f.dt);
        }
        // Each step adds 9.81 * 0.02 = 0.1962 m/s downwards, so dividing the speed by that gives
        // the number of steps. No floor is made, so no contact can disturb the count.
        EXPECT_NEAR(-body->velocity().y / (9.81f * kStep), c.steps, 1e-3f);
    }
}

// The frozen second is 50 frames that add no scaled time, so pose and velocity must match exactly.
// The last run shows that the kept velocity carries the ball on once time flows again.
TEST(PhysicsStepping, TimeScaleZeroHoldsPoseAndVelocity) {
    World world;
    GameObject& ball = make_ball(world, {0, 10, 0});
    ball.get_component<Rigidbody>()->set_velocity({3, 0, 0});
    run(world, 0.2f);
    const Vec3 position = ball.transform().position();
    const Vec3 velocity = ball.get_component<Rigidbody>()->velocity();
    world.time().set_scale(0.0f);
    run(world, 1.0f);
    EXPECT_EQ(ball.transform().position(), position);
    EXPECT_EQ(ball.get_component<Rigidbody>()->velocity(), velocity);
    world.time().set_scale(1.0f);
    run(world, 0.2f);
    EXPECT_GT(ball.transform().position().x, position.x);
}

TEST(RigidbodyTransform, SettingTheTransformTeleportsTheBody) {
    World world;
    make_floor(world);
    GameObject& ball = make_ball(world, {0, 1, 0});
    run(world, 4.0f); // asleep by now
    ball.transform().set_position({3, 6, 0});
    world.step(kStep);
    EXPECT_NEAR(ball.transform().position().x, 3.0f, 1e-5f);
    // The ball was asleep, and the step must take the new pose instead of writing the old one
    // back. One step of falling lowers it by only 9.81 * 0.02 * 0.02 = 0.004, within the tolerance
    // of 0.01.
    EXPECT_NEAR(ball.transform().position().y, 6.0f, 0.01f);
    run(world, 3.0f);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f) << "fell again from where it was put";
}

// A body is read and written in world space whether it sits at the root or under a parent, and
// moving it into or out of a parent mid-fall neither teleports it nor loses its fall.
TEST(RigidbodyTransform, ABodyFallsInWorldSpaceWhateverItsParent) {
    struct Case {
        const char* name;
        bool start_parented;
        bool reparent; // after a short fall, into the holder or out to the root
    };
    const std::vector<Case> cases = {
        {"at the root", false, false},
        {"under a turned, scaled, offset parent", true, false},
        {"taken out of its parent while falling", true, true},
        {"put under a parent while falling", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        make_floor(world);
        GameObject& holder = world.create_object("Holder");
        holder.transform().set_position({2, 1, -1});
        holder.transform().set_euler_angles({0, 90, 30});
        holder.transform().set_local_scale(Vec3(2.0f));
        GameObject& ball = make_ball(world, {1, 3, 0}, 0.25f);
        // Taken in as it is, so the parent's scale doubles it; a move later keeps its world scale.
        if (c.start_parented) ball.transform().set_parent(&holder.transform(), false);
        // Attaching without keeping the world pose let the holder's turn, scale and offset carry
        // the ball elsewhere, so its world position is set again. Every case then starts its fall
        // from the same point.
        ball.transform().set_position({1, 3, 0});
        run(world, 0.2f);
        const Vec3 falling = ball.transform().position();
        // Ten steps of falling cover 0.22, so the ball is near y = 2.78 here, still well above the
        // floor and moving when it changes parent.
        EXPECT_LT(falling.y, 2.9f) << "it fell";
        if (c.reparent) ball.transform().set_parent(c.start_parented ? nullptr : &holder.transform());
        EXPECT_TRUE(near(ball.transform().position(), falling, 1e-4f)) << "the move kept its place";
        world.step(kStep);
        EXPECT_LT(ball.transform().position().y, falling.y) << "still falling after the move";
        EXPECT_LT(ball.get_component<Rigidbody>()->velocity().y, -1.0f) << "kept its speed";
        // A ball that started under the holder has its radius doubled to 0.5 and keeps that even
        // when taken out, because the later move preserves world scale. One put under the holder
        // mid-fall stays at 0.25 for the same reason.
        const float radius = c.start_parented ? 0.5f : 0.25f;
        run(world, 3.0f);
        EXPECT_NEAR(ball.transform().position().y, 0.5f + radius, 0.02f);
        // The holder is turned and offset, so a pose or velocity read in its axes would send the
        // ball sideways. Staying at x = 1 and z = 0 shows that the fall was straight down in world
        // space.
        EXPECT_NEAR(ball.transform().position().x, 1.0f, 0.01f);
        EXPECT_NEAR(ball.transform().position().z, 0.0f, 0.01f);
    }
}

// A sleeping body must notice that what held it moved or went away.
TEST(RigidbodyTransform, ABodyAtRestFallsWhenItsSupportGoes) {
    struct Case {
        const char* name;
        std::function<void(GameObject& floor)> take_away;
    };
    const std::vector<Case> cases = {
        {"floor collider disabled",
         [](GameObject& f) { f.get_component<BoxCollider>()->set_enabled(false); }},
        {"floor deactivated", [](GameObject& f) { f.set_active(false); }},
        {"floor moved down",
         [](GameObject& f) {
             f.transform().translate({0, -3, 0});
         }},
        {"floor made thin",
         [](GameObject& f) {
             // A box 0.1 thick around y = 0 has its top at 0.05, so the ball comes to rest at
             // 0.55. This is the smallest drop among the cases and the reason the limit below is
             // 0.7.
             f.get_component<BoxCollider>()->set_size({20, 0.1f, 20});
         }},
        {"floor destroyed", [](GameObject& f) { f.world().destroy(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject& floor = make_floor(world);
        GameObject& ball = make_ball(world, {0, 1, 0});
        run(world, 4.0f);
        // The floor is not used after this call, because the last case destroys it.
        c.take_away(floor);
        run(world, 0.5f);
        EXPECT_LT(ball.transform().position().y, 0.7f);
    }
}

TEST(RigidbodyContinuous, AFastSmallBallDoesNotPassAThinBoard) {
    World world;
    physics(world).set_gravity({0, 0, 0});
    GameObject& board = world.create_object("Board");
    board.transform().set_position({0, 0, 3});
    board.add_component<BoxCollider>()->set_size({2, 2, 0.05f});
    GameObject& ball = make_ball(world, {0, 0, 0}, 0.1f);
    ball.get_component<Rigidbody>()->set_velocity({0, 0, 40}); // 0.8 m a step
    // At 0.8 a step the ball's centre would be at z = 2.4 and then at 3.2. With a radius of 0.1 it
    // touches the board, which spans 2.975 to 3.025, at neither place, so checking only the end of
    // each step would let it through.
    run(world, 0.5f);
    EXPECT_LT(ball.transform().position().z, 3.0f);
}

TEST(RigidbodyShape, CollidersOnChildrenMakeTheBodysShape) {
    World world;
    make_floor(world);
    GameObject& bar = world.create_object("Bar");
    bar.transform().set_position({0, 3, 0});
    // The body is added while there is no collider below it. The spheres created next have to join
    // its shape afterwards, and without them the bar would fall through the floor.
    auto* body = bar.add_component<Rigidbody>();
    for (float x : {-1.0f, 1.0f}) {
        GameObject& end = world.create_object(x < 0 ? "Left" : "Right", &bar);
        end.transform().set_local_position({x, 0, 0});
        end.add_component<SphereCollider>()->set_radius(0.25f);
    }
    run(world, 4.0f);
    // The children sit level with the bar's origin, so it rests at the floor's top plus their
    // radius, 0.5 + 0.25. Equal ends on both sides keep it from tipping or drifting.
    EXPECT_NEAR(bar.transform().position().y, 0.75f, 0.02f);
    EXPECT_NEAR(bar.transform().position().x, 0.0f, 0.02f);
    EXPECT_LT(glm::length(body->velocity()), 1e-3f);
}

TEST(RigidbodyShape, EditingItsCollidersReshapesTheBody) {
    World world;
    make_floor(world);
    GameObject& ball = make_ball(world, {-3, 1, 0});
    GameObject& bar = world.create_object("Bar");
    bar.transform().set_position({3, 0.75f, 0});
    bar.add_component<Rigidbody>();
    GameObject* ends[2] = {};
    for (int i = 0; i < 2; ++i) {
        ends[i] = &world.create_object(i ? "Right" : "Left", &bar);
        ends[i]->transform().set_local_position({i ? 1.0f : -1.0f, 0, 0});
        ends[i]->add_component<SphereCollider>()->set_radius(0.25f);
    }
    run(world, 3.0f);
    // The ball now reaches 0.5 into the floor, with its centre at 1.0 and a radius of 1, and
    // contact must push it up to 0.5 + 1 = 1.5.
    ball.get_component<SphereCollider>()->set_radius(1.0f);
    world.destroy(*ends[0]); // the bar keeps one end and tips over it
    run(world, 3.0f);
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.02f);
    // The bar's own origin carries no collider, so once the left end is gone it can swing below
    // the floor's top. The remaining sphere still rests on the floor at 0.5 + 0.25.
    EXPECT_LT(bar.transform().position().y, 0.5f);
    EXPECT_NEAR(ends[1]->transform().position().y, 0.75f, 0.02f);
}

// A collider leaves its body's shape as it becomes a trigger and joins it again, where it now is, as
// it turns solid; the body rests on whatever its shape is at each point.
TEST(RigidbodyShape, AColliderLeavesAndRejoinsTheShapeAsItsRoleChanges) {
    World world;
    make_floor(world); // its top at 0.5
    GameObject& stack = world.create_object("Stack");
    // The stack starts where it should stand: the foot's underside is 1 + 0.25 below the origin,
    // and 0.5 + 1.25 = 1.75. Without the foot the low box alone reaches 0.25 down, which gives
    // 0.75.
    stack.transform().set_position({0, 1.75f, 0});
    stack.add_component<Rigidbody>();
    GameObject& low = world.create_object("Low", &stack);
    low.add_component<BoxCollider>()->set_size({1, 0.5f, 1});
    GameObject& foot = world.create_object("Foot", &stack);
    foot.transform().set_local_position({0, -1, 0});
    auto* foot_box = foot.add_component<BoxCollider>();
    foot_box->set_size({1, 0.5f, 1});
    run(world, 3.0f);
    EXPECT_NEAR(stack.transform().position().y, 1.75f, 0.03f) << "standing on its foot";

    foot_box->set_trigger(true);
    run(world, 3.0f);
    EXPECT_NEAR(stack.transform().position().y, 0.75f, 0.03f) << "the foot left the shape";

    // The foot is moved while it is a trigger and turned solid afterwards. Rejoining at its old
    // place would lift the stack back to 1.75; at the new one its top is 0.75 above the origin, so
    // the ball rests at 0.75 + 0.75 + 0.25 = 1.75.
    foot.transform().set_local_position({0, 0.5f, 0});
    foot_box->set_trigger(false);
    GameObject& ball = make_ball(world, {0, 4, 0}, 0.25f);
    run(world, 3.0f);
    EXPECT_NEAR(stack.transform().position().y, 0.75f, 0.03f);
    EXPECT_NEAR(ball.transform().position().y, 1.75f, 0.03f) << "on the foot, back in the shape on top";
}

// The names scene files use: a misspelt field name would refuse every scene that sets it.
TEST(RigidbodyScene, FieldsLoadFromASceneFile) {
    World world;
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Ball", "transform": {"position": [0, 0, 0], "scale": [2, 2, 2]}, "components": [
            {"type": "Rigidbody", "mass": 3, "drag": 0.5, "angular_drag": 0.1, "use_gravity": false,
             "is_kinematic": false},
            {"type": "SphereCollider", "radius": 0.25, "center": [0, 1, 0], "is_trigger": true}]},
        {"name": "Crate", "components": [{"type": "BoxCollider", "size": [1, 2, 3]}]},
        {"name": "Pill", "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 1.5}]}]})");
    SceneBuilder builder(world.registry(), world.scenes(), "test.json");
    auto roots = builder.build_scene(doc);
    // Errors have to surface before the roots are moved into the world, or the checks below would
    // run on a scene that was only partly built.
    builder.throw_if_failed();
    world.attach_roots(std::move(roots));

    const GameObject& ball = *world.find("Ball");
    const auto* body = ball.get_component<Rigidbody>();
    EXPECT_EQ(body->mass(), 3.0f);
    EXPECT_EQ(body->drag, 0.5f);
    EXPECT_EQ(body->angular_drag, 0.1f);
    EXPECT_FALSE(body->use_gravity());
    const auto* sphere = ball.get_component<SphereCollider>();
    EXPECT_TRUE(sphere->is_trigger());
    const Bounds bounds = sphere->world_bounds();
    // The object's scale of 2 applies to offset and radius alike: the centre (0, 1, 0) moves to
    // (0, 2, 0), and the radius 0.25 becomes 0.5, a box of size 1. No step has run, so the bounds
    // must come from the loaded fields alone.
    EXPECT_TRUE(near(bounds.center, {0, 2, 0}, 1e-6f));
    EXPECT_TRUE(near(bounds.size, {1, 1, 1}, 1e-6f));
    EXPECT_EQ(world.find("Crate")->get_component<BoxCollider>()->size(), Vec3(1, 2, 3));
    EXPECT_EQ(world.find("Pill")->get_component<CapsuleCollider>()->height(), 1.5f);
}

TEST(PhysicsColliderBounds, CoverTheScaledAndRotatedShape) {
    struct Case {
        const char* name;
        std::function<Collider*(GameObject&)> make;
        Vec3 scale;
        Vec3 euler;
        Bounds expected;
    };
    const std::vector<Case> cases = {
        {"box",
         [](GameObject& o) { return o.add_component<BoxCollider>(); },
         {1, 1, 1},
         {0, 0, 0},
         {{0, 0, 0}, {1, 1, 1}}},
        {"box scaled and offset",
         [](GameObject& o) {
             auto* b = o.add_component<BoxCollider>();
             // The x scale of 2 stretches the size to (2, 2, 3) and also moves the centre from 1
             // to 2.
             b->set_size({1, 2, 3});
             b->set_center({1, 0, 0});
             return b;
         },
         {2, 1, 1},
         {0, 0, 0},
         {{2, 0, 0}, {2, 2, 3}}},
        {"box turned a quarter about y",
         [](GameObject& o) {
             auto* b = o.add_component<BoxCollider>();
             // A quarter turn about y swaps the extents along x and z, so (1, 2, 3) becomes (3, 2,
             // 1).
             b->set_size({1, 2, 3});
             return b;
         },
         {1, 1, 1},
         {0, 90, 0},
         {{0, 0, 0}, {3, 2, 1}}},
        {"sphere takes the largest scale",
         [](GameObject& o) { return o.add_component<SphereCollider>(); },
         {1, 3, -2},
         {0, 0, 0},
         {{0, 0, 0}, {3, 3, 3}}},
        {"capsule standing",
         [](GameObject& o) { return o.add_component<CapsuleCollider>(); },
         {1, 1, 1},
         {0, 0, 0},
         {{0, 0, 0}, {1, 2, 1}}},
        {"capsule lying along x",
         [](GameObject& o) { return o.add_component<CapsuleCollider>(); },
         {1, 1, 1},
         {0, 0, 90},
         {{0, 0, 0}, {2, 1, 1}}},
        {"capsule shorter than its width is a ball",
         [](GameObject& o) {
             auto* c = o.add_component<CapsuleCollider>();
             // A height of 0.5 is less than the diameter of 1, which leaves no straight part
             // between the round ends. The bounds stay 1 in every direction instead of shrinking
             // in height.
             c->set_height(0.5f);
             return c;
         },
         {1, 1, 1},
         {0, 0, 0},
         {{0, 0, 0}, {1, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject& o = world.create_object("Shape");
        o.transform().set_local_scale(c.scale);
        o.transform().set_local_euler_angles(c.euler);
        // The collider is added after the scale and rotation are set, and its bounds are read
        // without a step in between.
        const Bounds b = c.make(o)->world_bounds();
        EXPECT_TRUE(near(b.center, c.expected.center, 1e-5f));
        EXPECT_TRUE(near(b.size, c.expected.size, 1e-5f));
    }
}

// Asleep, a body is no longer moved by the step. (Awake at rest it is written each step to the pose
// it has, which is no counted write of its transform.)
bool sleeps_through_a_step(World& world) {
    // This runs a real step, so the world is 0.02 s further on after each call. The answer covers
    // the whole physics, so it speaks for one ball only when nothing else in the world can move.
    world.step(kStep);
    return !physics(world).draws_between_steps();
}

// A body that may sleep when still falls asleep soon after it lies still; any other waits its two
// seconds of stillness first. Knocked, it moves like any body and falls asleep again once still.
TEST(RigidbodySleep, ABodyThatSleepsWhenStillStopsWithoutTheWait) {
    struct Case {
        bool sleeps_when_still;
        float seconds;
        bool asleep;
    };
    // The drop from 1.5 to 1.0 takes about 0.3 s. After 1.5 s the ball has therefore lain still
    // for less than the usual two seconds, while 4.5 s leaves ample time for them.
    for (const Case c : {Case{true, 1.5f, true}, Case{false, 1.5f, false}, Case{false, 4.5f, true}}) {
        SCOPED_TRACE(std::string(c.sleeps_when_still ? "sleeps when still" : "usual") + " after " +
                     std::to_string(c.seconds) + " s");
        World world;
        make_floor(world);
        GameObject& ball = make_ball(world, {0, 1.5f, 0});
        auto& body = *ball.get_component<Rigidbody>();
        body.sleeps_when_still = c.sleeps_when_still;
        run(world, c.seconds);
        EXPECT_EQ(sleeps_through_a_step(world), c.asleep);
        EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f) << "at rest on the floor";
        if (!c.sleeps_when_still) continue;

        body.set_velocity({2, 0, 0});
        run(world, 0.2f);
        EXPECT_GT(ball.transform().position().x, 0.1f);
        EXPECT_FALSE(sleeps_through_a_step(world)) << "woken and rolling";
        // Without drag the ball could go on rolling over the flat floor and never lie still.
        // Linear drag of 5 divides the speed by 1.1 a step, which alone takes 2 m/s below 0.02 in
        // 50 steps; the angular drag does the same for the spin.
        body.set_drag(5.0f);
        body.angular_drag = 5.0f;
        run(world, 1.5f);
        EXPECT_TRUE(sleeps_through_a_step(world)) << "asleep again";
    }
}

// The floor sleeps as the ball on it does; a ball thrown at the sleeping one must still wake it.
// Bullet stops a body as it puts it to sleep; the body says so, and a pose set on it while it
// sleeps is where it goes on from, though the physics no longer writes its transform each step.
TEST(RigidbodySleep, ASleepingBodyIsStillAndPicksUpWhatIsSetOnIt) {
    World world;
    make_floor(world);
    GameObject& ball = make_ball(world, {0, 1.5f, 0});
    auto& body = *ball.get_component<Rigidbody>();
    run(world, 4.0f);
    EXPECT_EQ(body.velocity(), Vec3(0)) << "asleep, so exactly still";
    EXPECT_EQ(body.angular_velocity(), Vec3(0));
    const Vec3 rest = ball.transform().position();
    EXPECT_NEAR(rest.y, 1.0f, 0.02f);

    ball.transform().set_position({2, 3, 0});
    world.step(kStep);
    // One step of falling is only 0.004, but any drop at all proves that the body woke and started
    // from the new pose.
    EXPECT_LT(ball.transform().position().y, 3.0f) << "falls from where it was put";
    EXPECT_NEAR(ball.transform().position().x, 2.0f, 1e-4f);
    run(world, 4.0f);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
    EXPECT_EQ(body.velocity(), Vec3(0));

    body.set_velocity({0, 4, 0});
    EXPECT_EQ(body.velocity(), Vec3(0, 4, 0)) << "a velocity set is read back at once";
    world.step(kStep);
    // The first step moves the ball up by about (4 - 0.2) * 0.02 = 0.076, to about 1.08, clear of
    // the 1.02 that resting tolerance allows.
    EXPECT_GT(ball.transform().position().y, 1.02f) << "woken by the velocity set on it";
}

// With everything asleep a step reads nothing it was not told of: each kind of change made to a
// world at rest must still reach the physics.
TEST(RigidbodySleep, EachChangeToAWorldAtRestIsPickedUp) {
    struct Case {
        const char* name;
        std::function<void(GameObject& holder, GameObject& ball, GameObject& floor)> change;
        // Read with two exceptions by the checks at the end: a negative y means the ball must be
        // below that height, and a positive z only means that it must have moved that way by more
        // than 0.2.
        Vec3 rest; // where the ball comes to rest after it
        // A further collider put on the ball before it settles, for the change to set.
        std::function<void(GameObject& ball)> add = nullptr;
    };
    // As scene files, scenarios and copies set them: through the class's field by its name.
    const auto set_by_name = [](Component& component, const char* field, Value value) {
        // The class is looked up by the component's run-time type, since the parameter is only a
        // Component. The test never calls set_radius or set_trigger here, so the physics has to
        // learn of a change made through the field.
        const ClassInfo& info = component.world().registry().require(typeid(component));
        info.find_field(field)->assign(component, value);
    };
    const std::vector<Case> cases = {
        {"the ball's parent moved",
         [](GameObject& holder, GameObject&, GameObject&) {
             // The ball settled 1 above the holder's origin, so raising the holder by 1 and
             // shifting it by 2 carries the ball to (2, 2, 0), from where it falls back to 1.
             holder.transform().set_position({2, 1, 0});
         },
         {2, 1, 0}},
        {"the ball's parent rescaled",
         [](GameObject& holder, GameObject&, GameObject&) { holder.transform().set_local_scale(Vec3(2)); },
         {0, 1.5f, 0}},
        {"the floor lowered",
         [](GameObject&, GameObject&, GameObject& floor) {
             floor.transform().set_position({0, -1, 0});
         },
         {0, 0, 0}},
        {"the ball's radius set",
         [](GameObject&, GameObject& ball, GameObject&) {
             ball.get_component<SphereCollider>()->set_radius(1);
         },
         {0, 1.5f, 0}},
        {"the ball's centre set",
         [](GameObject&, GameObject& ball, GameObject&) {
             // The sphere now sits 1 above the object's origin. Its centre still rests at 1.0, so
             // the origin ends at 0.
             ball.get_component<SphereCollider>()->set_center({0, 1, 0});
         },
         {0, 0, 0}},
        {"the floor made a trigger",
         [](GameObject&, GameObject&, GameObject& floor) {
             floor.get_component<BoxCollider>()->set_trigger(true);
         },
         {0, -1, 0}}, // falls through for a second
        {"the floor's size set",
         [](GameObject&, GameObject&, GameObject& floor) {
             // The box grows about its centre at y = 0, so its top rises from 0.5 to 1.5 and the
             // ball has to be lifted to 2.
             floor.get_component<BoxCollider>()->set_size({20, 3, 20});
         },
         {0, 2, 0}},
        {"the ball's capsule widened",
         [](GameObject&, GameObject& ball, GameObject&) {
             // The new radius of 1 exceeds half the height of 1, so the capsule becomes a ball of
             // radius 1 and rests at 0.5 + 1.
             ball.get_component<CapsuleCollider>()->set_radius(1);
         },
         {0, 1.5f, 0},
         [](GameObject& ball) {
             auto* capsule = ball.add_component<CapsuleCollider>(); // as round as the sphere
             // Half the height equals the radius, so this capsule has the same outline as the
             // sphere and the ball still settles at 1.0 before the change.
             capsule->set_radius(0.5f);
             capsule->set_height(1);
         }},
        {"the ball's cylinder lengthened",
         [](GameObject&, GameObject& ball, GameObject&) {
             ball.get_component<CylinderCollider>()->set_height(2);
         },
         {0, 1.5f, 0},
         [](GameObject& ball) { ball.add_component<CylinderCollider>(); }}, // flat on the floor
        {"the ball's radius set by name",
         [&](GameObject&, GameObject& ball, GameObject&) {
             set_by_name(*ball.get_component<SphereCollider>(), "radius", Value{1.0f});
         },
         {0, 1.5f, 0}},
        {"the floor made a trigger by name",
         [&](GameObject&, GameObject&, GameObject& floor) {
             set_by_name(*floor.get_component<BoxCollider>(), "is_trigger", Value{true});
         },
         {0, -1, 0}},
        {"the gravity tilted",
         [](GameObject&, GameObject& ball, GameObject&) {
             physics(ball.world()).set_gravity({0, -9.81f, 3});
         },
         {0, 1, 1}},
        {"the ball pushed",
         [](GameObject&, GameObject& ball, GameObject&) {
             ball.get_component<Rigidbody>()->add_force({0, 0, 1}, ForceMode::VelocityChange);
         },
         {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject& floor = make_floor(world);
        GameObject& holder = world.create_object("Holder");
        GameObject& ball = make_ball(world, {0, 1.2f, 0});
        ball.set_parent(&holder);
        ball.get_component<Rigidbody>()->angular_drag = 5; // a pushed ball rolls to a stop quickly
        if (c.add) c.add(ball);
        run(world, 4.0f);
        // The case means something only if the ball starts from rest at the expected place. A
        // failure here ends the whole test, so later cases do not run either.
        ASSERT_TRUE(near(ball.transform().position(), {0, 1, 0}, 0.02f));
        c.change(holder, ball, floor);
        run(world, 1.0f);
        EXPECT_NEAR(ball.transform().position().x, c.rest.x, 0.05f);
        // With the floor turned into a trigger there is no resting height. One second of falling
        // covers about 4.9, so the ball is far below -1 by now.
        if (c.rest.y < 0) {
            EXPECT_LT(ball.transform().position().y, c.rest.y);
        } else {
            EXPECT_NEAR(ball.transform().position().y, c.rest.y, 0.05f);
        }
        // How far a tilted gravity or a push rolls the ball depends on friction and drag, so only
        // the direction and a least distance are checked.
        if (c.rest.z > 0) {
            EXPECT_GT(ball.transform().position().z, 0.2f);
        }
    }
}

// A step looks at every shape again only when something the physics reads may have moved: a
// falling ball's spinning look below it is not, nor a trigger a clip holds at the pose it already
// has; a trigger carried below the ball, or one moved, is.
TEST(RigidbodyShapes, OnlyWhatThePhysicsReadsMakesAStepLookAtEveryShape) {
    struct Case {
        const char* name;
        bool trigger_below; // else a child with no collider
        std::function<void(GameObject& child, GameObject& trigger, int frame)> each_frame;
        bool every_step;
    };
    const std::vector<Case> cases = {
        {"a look spinning below the ball", false,
         [](GameObject& child, GameObject&, int) {
             child.transform().rotate({0, 7, 0});
         },
         false},
        {"a trigger below the ball", true, [](GameObject&, GameObject&, int) {}, true},
        {"a trigger held where it is by a clip", false,
         [](GameObject&, GameObject& trigger, int frame) {
             Clip hold;
             hold.length = 1.0f;
             hold.tracks.push_back({"", ClipProperty::Position, {{0.0f, {5, 0, 0}}}, {}});
             // The clip's single key is the position the trigger already has, so it is written
             // each frame without moving. Such a write must not count as a change.
             hold.sample(trigger, static_cast<float>(frame) * kStep);
         },
         false},
        {"a trigger moved", false,
         [](GameObject&, GameObject& trigger, int frame) {
             // The frame number starts at 1, so even the first write differs from the starting
             // height of 0, and each later one differs from the one before.
             trigger.transform().set_local_position({5, 0.01f * static_cast<float>(frame), 0});
         },
         true},
    };
    constexpr int kFrames = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject& ball = make_ball(world, {0, 10, 0});
        GameObject& child = world.create_object("Child", &ball);
        if (c.trigger_below) child.add_component<BoxCollider>()->set_trigger(true);
        GameObject& trigger = world.create_object("Trigger");
        trigger.transform().set_local_position({5, 0, 0});
        trigger.add_component<BoxCollider>()->set_trigger(true);
        // The first steps have to take in the newly made shapes. Running them before the count is
        // read keeps that work out of the difference measured below.
        run(world, 2 * kStep);
        const std::uint64_t passes = physics(world).shape_passes();
        for (int frame = 1; frame <= kFrames; ++frame) {
            c.each_frame(child, trigger, frame);
            world.step(kStep);
        }
        EXPECT_EQ(physics(world).shape_passes() - passes, c.every_step ? std::uint64_t{kFrames} : 0u);
        // This rules out a count of zero that came from physics standing still: 32 steps of
        // falling cover about 2, from 10 to about 8.
        EXPECT_LT(ball.transform().position().y, 9.0f) << "the ball fell all the while";
    }
}

// A kinematic body moved once has that speed for the step that moved it, and none for the next.
TEST(RigidbodyKinematic, StandsStillTheStepAfterItsLastMove) {
    World world;
    GameObject& ball = make_ball(world, {0, 0, 0});
    auto& body = *ball.get_component<Rigidbody>();
    body.set_kinematic(true);
    // This step settles the body as kinematic at its starting pose, from which the next step
    // measures the move.
    world.step(kStep);
    ball.transform().set_position({0.1f, 0, 0});
    world.step(kStep);
    EXPECT_TRUE(near(body.velocity(), {0.1f / kStep, 0, 0}, 1e-2f));
    // No move comes before this step, so the pose is the same as at the last one and the speed
    // must drop from 5 m/s to exactly 0.
    world.step(kStep);
    EXPECT_EQ(body.velocity(), Vec3(0));
}

TEST(RigidbodySleep, ABallAsleepOnAStaticFloorWakesWhenHit) {
    World world;
    make_floor(world);
    GameObject& resting = make_ball(world, {0, 1.0f, 0});
    run(world, 4.0f); // long past the time a still body takes to fall asleep
    const Vec3 rest = resting.transform().position();
    run(world, 1.0f);
    // Exact equality over a further second shows that the ball is truly at rest; if it were still
    // creeping, the movement checked below could not be put down to the hit.
    ASSERT_EQ(resting.transform().position(), rest) << "a ball at rest should not move at all";
    GameObject& thrown = make_ball(world, {-3, 1.0f, 0});
    thrown.get_component<Rigidbody>()->set_velocity({6, 0, 0});
    // The surfaces start 3 - 2 * 0.5 = 2 apart, so at 6 m/s the hit comes after about a third of a
    // second, leaving the rest of the run for the struck ball to roll at least 0.5.
    run(world, 1.0f);
    EXPECT_GT(resting.transform().position().x, rest.x + 0.5f);
}

} // namespace
} // namespace engine
