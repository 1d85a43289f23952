#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/Near.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kStep = PhysicsWorld::fixed_step;
using Log = std::vector<std::string>;

// Writes "Self: enter Other" lines to a log the test owns, so lines survive the probe's object.
class Probe : public Behaviour {
public:
    Log* log = nullptr;
    std::vector<Collision> hits;
    std::function<void(const Collision&)> on_hit;

    void on_trigger_enter(Collider& other) override { write("enter", other); }
    void on_trigger_exit(Collider& other) override { write("exit", other); }
    void on_collision_enter(const Collision& c) override {
        write("hit", *c.other);
        // The line and the copy are stored before on_hit runs, as that callback may destroy the
        // object this probe sits on.
        hits.push_back(c);
        if (on_hit) on_hit(c);
    }
    static void describe(ClassBuilder<Probe>&) {}

private:
    void write(const char* what, Collider& other) {
        if (log) log->push_back(game_object().name() + ": " + what + " " + other.game_object().name());
    }
};

// Throws from both enter callbacks, with different texts so a logged error shows which one was
// running.
class Thrower : public Behaviour {
public:
    void on_trigger_enter(Collider&) override { throw EngineError("boom"); }
    void on_collision_enter(const Collision&) override { throw EngineError("bang"); }
    static void describe(ClassBuilder<Thrower>&) {}
};

// A world with the probes registered and a log they write to; one per table row.
struct Stage {
    Stage() {
        world.registry().add<Probe>("Probe");
        world.registry().add<Thrower>("Thrower");
    }

    Probe& listen(GameObject& o) {
        auto* p = o.add_component<Probe>();
        p->log = &log;
        return *p;
    }
    GameObject& zone(Vec3 position = {0, 0, 0}, Vec3 size = {2, 2, 2}) {
        GameObject& z = world.create_object("Zone");
        z.transform().set_position(position);
        auto* box = z.add_component<BoxCollider>();
        box->set_size(size);
        box->set_trigger(true);
        return z;
    }
    GameObject& sphere(const std::string& name, Vec3 position, bool dynamic = false) {
        GameObject& o = world.create_object(name);
        o.transform().set_position(position);
        o.add_component<SphereCollider>();
        if (dynamic) o.add_component<Rigidbody>();
        return o;
    }
    GameObject& floor() {
        GameObject& f = world.create_object("Floor");
        f.add_component<BoxCollider>()->set_size({20, 1, 20});
        return f;
    }
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i)
            world.step(kStep);
    }
    bool logged_error(const std::string& part) {
        const auto& lines = world.log().lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    World world;
    Log log;
};

using support::near;

// Nothing here is moved by the physics: the trigger must notice transforms set by game code.
// Nothing here is moved by the physics: the trigger must notice transforms set by game code.
TEST(TriggerMoved, SeesAColliderMovedByItsTransformOnTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(GameObject& ball)> prepare;
        bool move_the_zone; // instead of the ball
    };
    const std::vector<Case> cases = {
        {"static collider", [](GameObject&) {}, false},
        {"kinematic body", [](GameObject& b) { b.add_component<Rigidbody>()->set_kinematic(true); }, false},
        {"another trigger", [](GameObject& b) { b.get_component<SphereCollider>()->set_trigger(true); },
         false},
        {"the trigger moved onto a static collider", [](GameObject&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        GameObject& zone = s.zone();
        s.listen(zone);
        GameObject& ball = s.sphere("Ball", {5, 0, 0});
        s.listen(ball);
        c.prepare(ball);
        GameObject& mover = c.move_the_zone ? zone : ball;
        const Vec3 away = mover.transform().position();
        const Vec3 onto = c.move_the_zone ? ball.transform().position() : zone.transform().position();

        s.run(0.1f);
        EXPECT_TRUE(s.log.empty());
        mover.transform().set_position(onto);
        s.world.step(kStep);
        EXPECT_EQ(s.log, (Log{"Zone: enter Ball", "Ball: enter Zone"}));
        s.run(0.5f);
        EXPECT_EQ(s.log.size(), 2u) << "entered again while staying inside";
        mover.transform().set_position(away);
        s.world.step(kStep);
        EXPECT_EQ(s.log, (Log{"Zone: enter Ball", "Ball: enter Zone", "Zone: exit Ball", "Ball: exit Zone"}));
    }
}

// With radius 0.5 the ball meets the zone's top at y 6 when its centre is at 6.5, and clears the
// bottom at y 4 when its centre is at 3.5. Stepping singly catches the height at each report.
TEST(TriggerFall, AFallingBallEntersAndLeavesOnce) {
    Stage s;
    s.listen(s.zone({0, 5, 0})); // spans y 4..6
    s.floor();
    GameObject& ball = s.sphere("Ball", {0, 10, 0}, true);
    s.listen(ball);
    float y_at_enter = 0.0f, y_at_exit = 0.0f;
    for (int i = 0; i < 200; ++i) {
        const std::size_t before = s.log.size();
        s.world.step(kStep);
        if (s.log.size() == before) continue;
        // Both sides' lines come from the same step with the zone's first, so log[before], the
        // first new line, is enough to tell the event.
        if (s.log[before] == "Zone: enter Ball") y_at_enter = ball.transform().position().y;
        if (s.log[before] == "Zone: exit Ball") y_at_exit = ball.transform().position().y;
    }
    EXPECT_EQ(s.log, (Log{"Zone: enter Ball", "Ball: enter Zone", "Zone: exit Ball", "Ball: exit Zone",
                          "Ball: hit Floor"}));
    // Within one step's fall (under 0.25 m here) of the moment the surfaces met.
    EXPECT_LT(y_at_enter, 6.5f);
    EXPECT_GT(y_at_enter, 6.25f);
    EXPECT_LT(y_at_exit, 3.5f);
    EXPECT_GT(y_at_exit, 3.25f);
}

TEST(TriggerLeave, AColliderThatStopsTakingPartReportsLeaving) {
    struct Case {
        const char* name;
        std::function<void(GameObject& zone, GameObject& ball)> act;
        // Lines written after act, as the entering lines are cleared first. A disabled collider
        // leaves its object active, so both sides hear the exit; a deactivated or destroyed object
        // leaves just the other side to report.
        Log after;
    };
    const std::vector<Case> cases = {
        {"ball's collider disabled",
         [](GameObject&, GameObject& b) { b.get_component<SphereCollider>()->set_enabled(false); },
         {"Zone: exit Ball", "Ball: exit Zone"}},
        // An inactive object's behaviours hear nothing.
        {"ball deactivated", [](GameObject&, GameObject& b) { b.set_active(false); }, {"Zone: exit Ball"}},
        {"ball destroyed", [](GameObject&, GameObject& b) { b.world().destroy(b); }, {"Zone: exit Ball"}},
        {"trigger disabled",
         [](GameObject& z, GameObject&) { z.get_component<BoxCollider>()->set_enabled(false); },
         {"Zone: exit Ball", "Ball: exit Zone"}},
        {"trigger destroyed", [](GameObject& z, GameObject&) { z.world().destroy(z); }, {"Ball: exit Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        GameObject& zone = s.zone();
        s.listen(zone);
        GameObject& ball = s.sphere("Ball", {0, 0, 0});
        s.listen(ball);
        s.world.step(kStep);
        ASSERT_EQ(s.log, (Log{"Zone: enter Ball", "Ball: enter Zone"}));
        s.log.clear();
        c.act(zone, ball);
        s.run(0.1f);
        EXPECT_EQ(s.log, c.after);
    }
}

TEST(TriggerLeave, ComingBackReportsEnteringAgain) {
    Stage s;
    s.listen(s.zone());
    GameObject& ball = s.sphere("Ball", {0, 0, 0});
    s.run(0.1f);
    ball.set_active(false);
    s.run(0.1f);
    ball.set_active(true);
    s.run(0.1f);
    EXPECT_EQ(s.log, (Log{"Zone: enter Ball", "Zone: exit Ball", "Zone: enter Ball"}));
}

TEST(TriggerOrder, ReportsInTheOrderCollidersWereCreated) {
    Stage s;
    s.listen(s.zone());
    GameObject& b = s.sphere("B", {5, 0, 0});
    GameObject& a = s.sphere("A", {-5, 0, 0});
    s.run(0.1f);
    // Moved in the reverse of creation order, and with names that sort the other way, so neither
    // of these could give the expected B before A.
    a.transform().set_position({0, 0, 0.5f});
    b.transform().set_position({0, 0, -0.5f});
    s.world.step(kStep);
    EXPECT_EQ(s.log, (Log{"Zone: enter B", "Zone: enter A"}));
}

TEST(TriggerOwnBody, IgnoresCollidersOfItsOwnObjectAndBody) {
    Stage s;
    physics(s.world).set_gravity({0, 0, 0});
    GameObject& ball = s.sphere("Ball", {0, 0, 0}, true);
    auto* reach = ball.add_component<SphereCollider>();
    reach->set_radius(2.0f);
    reach->set_trigger(true);
    GameObject& sensor = s.world.create_object("Sensor", &ball);
    sensor.add_component<BoxCollider>()->set_trigger(true);
    s.listen(ball);
    s.listen(sensor);
    s.run(0.2f);
    EXPECT_TRUE(s.log.empty());
    s.sphere("Post", {1.5f, 0, 0});
    s.world.step(kStep);
    EXPECT_EQ(s.log, (Log{"Ball: enter Post"}));
}

TEST(TriggerGuard, AThrowingCallbackIsLoggedAndTheOthersStillHear) {
    Stage s;
    GameObject& zone = s.zone();
    // Shares the object with a probe: that probe and the ball's must be called in spite of the
    // throw. The error line carries the object's path, the component, the callback and the
    // message.
    zone.add_component<Thrower>();
    s.listen(zone);
    s.listen(s.sphere("Ball", {0, 0, 0}));
    s.world.step(kStep);
    EXPECT_TRUE(s.logged_error("/Zone Thrower.on_trigger_enter: boom"));
    EXPECT_EQ(s.log, (Log{"Zone: enter Ball", "Ball: enter Zone"}));
}

TEST(CollisionEnter, ReportedOncePerContactStartWithTheImpact) {
    Stage s;
    GameObject& floor = s.floor(); // top at 0.5
    Probe& floor_probe = s.listen(floor);
    GameObject& ball = s.sphere("Ball", {0, 3, 0}, true); // falls 2 m
    Probe& ball_probe = s.listen(ball);
    // The fall takes about 0.64 s; for the rest of the run the ball lies on the floor, and this
    // lasting contact must add no lines.
    s.run(3.0f);
    ASSERT_EQ(s.log, (Log{"Floor: hit Ball", "Ball: hit Floor"}));

    // The speed after a 2 m fall, sqrt(2 * 9.81 * 2), is about 6.26 m/s. Reports carry this speed
    // from before the contact stops the ball, not the near-zero one after it.
    const float impact = std::sqrt(2 * 9.81f * 2.0f);
    // These references point into the hits vectors, which a further hit may reallocate, so they
    // are read before the second drop.
    const Collision& on_ball = ball_probe.hits.at(0);
    EXPECT_EQ(on_ball.other, floor.get_component<BoxCollider>());
    EXPECT_EQ(on_ball.other_body, nullptr);
    // The normal points from the other collider towards the receiver, and relative_velocity is the
    // receiver's as seen from the other, so the floor gets both with the opposite sign.
    EXPECT_TRUE(near(on_ball.normal, {0, 1, 0}, 1e-3f));
    EXPECT_TRUE(near(on_ball.point, {0, 0.5f, 0}, 0.05f));
    EXPECT_TRUE(near(on_ball.relative_velocity, {0, -impact, 0}, 0.25f));
    const Collision& on_floor = floor_probe.hits.at(0);
    EXPECT_EQ(on_floor.other, ball.get_component<SphereCollider>());
    EXPECT_EQ(on_floor.other_body, ball.get_component<Rigidbody>());
    EXPECT_TRUE(near(on_floor.normal, {0, -1, 0}, 1e-3f));
    EXPECT_TRUE(near(on_floor.relative_velocity, {0, impact, 0}, 0.25f));

    ball.transform().set_position({0, 3, 0});
    s.run(3.0f);
    EXPECT_EQ(s.log.size(), 4u) << "a new landing is a new contact";
}

TEST(CollisionEnter, NeedsADynamicBodyAndNoTrigger) {
    struct Case {
        const char* name;
        std::function<void(GameObject& a, GameObject& b)> setup;
        Log expected;
    };
    const auto kinematic = [](GameObject& o) { o.add_component<Rigidbody>()->set_kinematic(true); };
    const auto dynamic = [](GameObject& o) { o.add_component<Rigidbody>(); };
    const std::vector<Case> cases = {
        {"two static colliders", [](GameObject&, GameObject&) {}, {}},
        {"kinematic in a static", [&](GameObject&, GameObject& b) { kinematic(b); }, {}},
        {"two kinematic bodies",
         [&](GameObject& a, GameObject& b) {
             kinematic(a);
             kinematic(b);
         },
         {}},
        {"dynamic in a trigger",
         [&](GameObject& a, GameObject& b) {
             a.get_component<SphereCollider>()->set_trigger(true);
             dynamic(b);
         },
         {"A: enter B", "B: enter A"}},
        {"dynamic on a kinematic",
         [&](GameObject& a, GameObject& b) {
             kinematic(a);
             dynamic(b);
         },
         {"A: hit B", "B: hit A"}},
        {"dynamic on a static", [&](GameObject&, GameObject& b) { dynamic(b); }, {"A: hit B", "B: hit A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        GameObject& a = s.sphere("A", {0, 0, 0});
        s.listen(a);
        GameObject& b = s.sphere("B", {0, 0.8f, 0}); // overlapping A from the start
        s.listen(b);
        c.setup(a, b);
        s.run(0.2f);
        EXPECT_EQ(s.log, c.expected);
    }
}

TEST(CollisionEnter, OnACompoundBodyNamesThePartThatTouched) {
    Stage s;
    s.listen(s.floor());
    GameObject& bar = s.world.create_object("Bar");
    bar.transform().set_position({0, 2, 0});
    auto* body = bar.add_component<Rigidbody>();
    for (const auto& [name, at] :
         {std::pair{"Left", Vec3(-1, -0.3f, 0)}, std::pair{"Right", Vec3(1, 0, 0)}}) {
        GameObject& end = s.world.create_object(name, &bar);
        end.transform().set_local_position(at);
        end.add_component<SphereCollider>()->set_radius(0.25f);
    }
    s.run(4.0f);
    ASSERT_GE(s.log.size(), 2u);
    EXPECT_EQ(s.log[0], "Floor: hit Left");
    EXPECT_NE(std::find(s.log.begin(), s.log.end(), "Floor: hit Right"), s.log.end());
    for (const Collision& hit : s.world.find("Floor")->get_component<Probe>()->hits)
        EXPECT_EQ(hit.other_body, body);
}

TEST(CollisionGuard, CallbacksThatThrowOrDestroyDoNotStopTheOthers) {
    Stage s;
    s.listen(s.floor());
    GameObject& ball = s.sphere("Ball", {0, 2, 0}, true);
    // The same contact makes this component throw and the ball's probe destroy the ball from
    // inside its callback. Both probes' lines must still be there; the log belongs to the Stage
    // and outlasts the probe.
    ball.add_component<Thrower>();
    s.listen(ball).on_hit = [&](const Collision&) { s.world.destroy(ball); };
    s.run(2.0f);
    EXPECT_TRUE(s.logged_error("/Ball Thrower.on_collision_enter: bang"));
    EXPECT_EQ(s.log, (Log{"Floor: hit Ball", "Ball: hit Floor"}));
    EXPECT_EQ(s.world.find("Ball"), nullptr);
}

// Triggers at rest are not tested again, so what is found once must stay found and be reported once.
TEST(TriggerAtRest, AStaticColliderInsideAtLoadEntersOnce) {
    Stage s;
    s.listen(s.zone());
    s.listen(s.sphere("Post", {0.5f, 0, 0}));
    s.run(1.0f);
    EXPECT_EQ(s.log, (Log{"Zone: enter Post", "Post: enter Zone"}));
}

// Until a trigger exists nothing is tracked for one; the first to come must still find what it covers.
TEST(TriggerAtRest, ATriggerMadeLateFindsWhatWasAlreadyThere) {
    Stage s;
    s.floor();
    s.sphere("Post", {3, 2, 0});
    s.sphere("Ball", {0, 2, 0}, true);
    s.run(3.0f); // the ball has landed and fallen asleep
    // Both stand on the floor's top face without going into it.
    s.listen(s.zone({0, 1.5f, 0}));
    s.listen(s.zone({3, 1.5f, 0})).game_object().set_name("Other");
    s.run(0.2f);
    // Post was created before Ball, so its report comes first although its zone is the newer one.
    // The floor is absent because its top at 0.5 meets the zones' undersides, 1.5 - 1, without
    // depth.
    EXPECT_EQ(s.log, (Log{"Other: enter Post", "Zone: enter Ball"}));
}

TEST(TriggerAtRest, AMovedOrReshapedTriggerReportsAgain) {
    Stage s;
    GameObject& zone = s.zone();
    s.listen(zone);
    s.sphere("Post", {0, 0, 0});
    s.run(0.2f);
    ASSERT_EQ(s.log, (Log{"Zone: enter Post"}));
    zone.transform().set_position({0, 0, 8});
    s.run(0.2f);
    zone.transform().set_position({0, 0, 0});
    s.run(0.2f);
    EXPECT_EQ(s.log, (Log{"Zone: enter Post", "Zone: exit Post", "Zone: enter Post"}));
    // Shrunk to a point beside the post, then grown over it again.
    auto* box = zone.get_component<BoxCollider>();
    box->set_center({3, 0, 0});
    box->set_size({0.1f, 0.1f, 0.1f});
    s.run(0.2f);
    box->set_center({0, 0, 0});
    box->set_size({2, 2, 2});
    s.run(0.2f);
    EXPECT_EQ(s.log, (Log{"Zone: enter Post", "Zone: exit Post", "Zone: enter Post", "Zone: exit Post",
                          "Zone: enter Post"}));
    // Becoming solid ends the overlap; two solid colliders are never inside each other.
    box->set_trigger(false);
    s.run(0.2f);
    EXPECT_EQ(s.log.back(), "Zone: exit Post");
}

// Thin plates at z = 1, 2, 3, made in the opposite order, and a collider set by its transform from
// one side of them all to the other within one step.
struct Plates : Stage {
    Plates() {
        for (int z = 3; z >= 1; --z)
            listen(zone({0, 0, static_cast<float>(z)}, {2, 2, 0.05f}))
                .game_object()
                .set_name("Plate" + std::to_string(z));
        GameObject& arrow = world.create_object("Arrow");
        arrow.add_component<BoxCollider>()->set_size({0.06f, 0.06f, 0.5f});
        arrow_ = &arrow;
    }
    GameObject& arrow() { return *arrow_; }
    GameObject* arrow_;
};

TEST(TriggerSwept, ACollisionMovedThroughSeveralTriggersInOneStepReportsThemInTheOrderCrossed) {
    struct Case {
        const char* name;
        float from, to;
        std::function<void(GameObject& arrow)> prepare;
        Log expected;
    };
    const Log forward = {"Plate1: enter Arrow", "Plate2: enter Arrow", "Plate3: enter Arrow",
                         "Plate1: exit Arrow",  "Plate2: exit Arrow",  "Plate3: exit Arrow"};
    const Log backward = {"Plate3: enter Arrow", "Plate2: enter Arrow", "Plate1: enter Arrow",
                          "Plate3: exit Arrow",  "Plate2: exit Arrow",  "Plate1: exit Arrow"};
    const std::vector<Case> cases = {
        {"static collider forwards", -1.0f, 5.0f, [](GameObject&) {}, forward},
        {"static collider backwards", 5.0f, -1.0f, [](GameObject&) {}, backward},
        {"kinematic body", -1.0f, 5.0f,
         [](GameObject& a) { a.add_component<Rigidbody>()->set_kinematic(true); }, forward},
        {"trigger", -1.0f, 5.0f, [](GameObject& a) { a.get_component<BoxCollider>()->set_trigger(true); },
         forward},
        // Stopping inside the last plate: the first two are crossed, the last is entered and stays.
        {"stops in the last",
         -1.0f,
         3.0f,
         [](GameObject&) {},
         {"Plate1: enter Arrow", "Plate2: enter Arrow", "Plate3: enter Arrow", "Plate1: exit Arrow",
          "Plate2: exit Arrow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plates s;
        c.prepare(s.arrow());
        s.arrow().transform().set_position({0, 0, c.from});
        s.run(0.1f);
        ASSERT_TRUE(s.log.empty());
        s.arrow().transform().set_position({0, 0, c.to});
        s.world.step(kStep);
        EXPECT_EQ(s.log, c.expected);
    }
}

TEST(TriggerSwept, AtAnyFrameTimeAnArrowFlyingByItsTransformHitsThePlateItCrosses) {
    // At 30 m/s the arrow moves 0.5 m in the shortest frame and 7.5 m in the longest, where one
    // jump from -1 to 6.5 passes the three plates. Plate1 must be first either way.
    for (const float frame : {1.0f / 60.0f, 1.0f / 30.0f, 0.05f, 0.1f, 0.25f}) {
        SCOPED_TRACE(frame);
        Plates s;
        s.arrow().transform().set_position({0, 0, -1.0f});
        s.world.step(frame); // nocked: the physics has seen where it starts
        for (int i = 0; i < 60 && s.log.empty(); ++i) {
            s.arrow().transform().set_position(s.arrow().transform().position() + Vec3(0, 0, 30.0f * frame));
            s.world.step(frame);
        }
        ASSERT_FALSE(s.log.empty());
        EXPECT_EQ(s.log.front(), "Plate1: enter Arrow");
    }
}

// The arrow's centre at z 0.725 puts its end at 0.975, exactly where Plate1 begins. Going from x
// -3 to 3 it touches the plate without depth, which does not count as entering.
TEST(TriggerSwept, SlidingAlongATriggersFaceIsNoCrossing) {
    Plates s;
    // Its side face lies on Plate1's front face, and it slides across the plate's whole width.
    s.arrow().transform().set_position({-3, 0, 1.0f - 0.025f - 0.25f});
    s.run(0.1f);
    s.arrow().transform().set_position({3, 0, 1.0f - 0.025f - 0.25f});
    s.run(0.1f);
    EXPECT_TRUE(s.log.empty());
}

// A bat turned through a ball between two frames, standing clear of it at both: the swing that passes
// the ball meets it on the way, the one that turns away does not.
TEST(TriggerSwept, ATriggerTurnedThroughAColliderWithinOneStepCrossesIt) {
    struct Case {
        const char* name;
        float degrees;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"through", -90.0f, {"Bat: enter Ball", "Bat: exit Ball"}},
        {"away", 90.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        GameObject& bat = s.zone({0, 0, 0}, {0.1f, 2.0f, 0.1f});
        bat.set_name("Bat");
        s.listen(bat);
        GameObject& ball = s.sphere("Ball", {0.7f, 0.7f, 0});
        ball.get_component<SphereCollider>()->set_radius(0.1f);
        s.run(0.1f);
        ASSERT_TRUE(s.log.empty());
        bat.transform().set_rotation(glm::angleAxis(glm::radians(c.degrees), Vec3(0, 0, 1)));
        s.world.step(0.1f);
        EXPECT_EQ(s.log, c.expected);
    }
}

// A bat turned while a ball flies across its path in the same step, both clear of each other at each
// end: where they meet is decided by the poses between, not by the bat's new pose alone. A small ball
// that crosses the bat between two looks at the turn is met; one that goes by where the bat only
// arrives after it has gone is not.
TEST(TriggerSwept, ATurningTriggerAndAMovingColliderMeetOnlyWhereTheirPathsCross) {
    struct Case {
        const char* name;
        Vec3 from, to;
        Log expected;
    };
    const std::vector<Case> cases = {
        // Crosses the bat's path half way through the turn, between two of its looks at the turn.
        {"crosses between looks",
         {0.849f, 0.141f, 0},
         {0.141f, 0.849f, 0},
         {"Bat: enter Ball", "Bat: exit Ball"}},
        // Through the bat's new pose, but it was long past when the bat got there.
        {"gone before the bat came", {0.5f, 0.3f, 0}, {0.5f, -0.3f, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        GameObject& bat = s.zone({0, 0, 0}, {0.04f, 2.0f, 0.04f});
        bat.set_name("Bat");
        s.listen(bat);
        GameObject& ball = s.sphere("Ball", c.from);
        ball.get_component<SphereCollider>()->set_radius(0.03f);
        s.run(0.1f);
        ASSERT_TRUE(s.log.empty());
        bat.transform().set_rotation(glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1)));
        ball.transform().set_position(c.to);
        s.world.step(0.1f);
        EXPECT_EQ(s.log, c.expected);
    }
}

// A dynamic body put somewhere else by game code is a teleport, not a flight through what lies between.
TEST(TriggerSwept, ADynamicBodySetFarAwayDoesNotCrossWhatLiesBetween) {
    Plates s;
    // Without gravity the arrow keeps its line, so the jump is the same -1 to 5 that gives six
    // lines for a static collider.
    physics(s.world).set_gravity({0, 0, 0});
    s.arrow().add_component<Rigidbody>();
    s.arrow().transform().set_position({0, 0, -1.0f});
    s.run(0.1f);
    s.arrow().transform().set_position({0, 0, 5.0f});
    s.run(0.1f);
    EXPECT_TRUE(s.log.empty());
}

// A scene switch drops Bullet's world at once; what is kept across it goes on as before.
TEST(SceneClear, WhatIsKeptStaysTouchingAndInsideWithoutNewReports) {
    Stage s;
    GameObject& floor = s.floor();
    s.listen(floor);
    GameObject& zone = s.zone({0, 1.5f, 0});
    s.listen(zone);
    GameObject& ball = s.sphere("Ball", {0, 2, 0}, true);
    s.listen(ball);
    for (GameObject* kept : {&floor, &zone, &ball})
        s.world.keep_across_loads(*kept);
    // Not kept, so clear_scene() removes it while it lies on the floor; its going must not add a
    // line either.
    s.sphere("Leaving", {4, 2, 0}, true);
    s.run(2.0f);
    const Log before = s.log;
    // Makes sure the ball has landed, so there is a contact to carry across the switch.
    ASSERT_NE(std::find(before.begin(), before.end(), "Ball: hit Floor"), before.end());
    const float rest = ball.transform().position().y;
    s.world.clear_scene();
    EXPECT_EQ(s.world.find("Leaving"), nullptr);
    // Long enough to show a lost floor: without it the ball would drop almost 5 m.
    s.run(1.0f);
    EXPECT_EQ(s.log, before);
    EXPECT_NEAR(ball.transform().position().y, rest, 0.01f);
    // And the fresh world still simulates: a new ball lands and reports it.
    s.listen(s.sphere("New", {0, 4, 0}, true));
    s.run(2.0f);
    // New falls from right above the resting ball, so this contact joins a body kept across the
    // switch with one made after it.
    EXPECT_NE(std::find(s.log.begin(), s.log.end(), "New: hit Ball"), s.log.end());
}

// Far more balls resting on the floor at once than any level holds: every one lands, reports it and
// stays at rest, and the same again in the fresh world after a scene switch.
TEST(ManyContacts, EveryBallOfAFullFloorLandsAndRestsAcrossASceneSwitch) {
    constexpr int kSide = 18; // 324 balls, each touching the floor and none another
    Stage s;
    GameObject& floor = s.floor();
    s.world.keep_across_loads(floor);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first world" : "after a scene switch");
        s.log.clear();
        std::vector<GameObject*> balls;
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column) {
                const Vec3 at{1.1f * static_cast<float>(column) - 9.0f, 1.2f,
                              1.1f * static_cast<float>(row) - 9.0f};
                balls.push_back(&s.sphere("Ball", at, true));
                s.listen(*balls.back());
            }
        s.run(1.5f);
        EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "Ball: hit Floor"), kSide * kSide);
        for (GameObject* b : balls)
            ASSERT_NEAR(b->transform().position().y, 1.0f, 0.01f)
                << glm::to_string(b->transform().position());
        s.world.clear_scene();
    }
}

// Colliders of one size share what Bullet is given; resizing one must leave the others as they were,
// and the sizes seen before a scene switch are made again after it.
TEST(SharedShapes, ResizingOneOfManyAlikeBallsChangesOnlyThatBall) {
    Stage s;
    GameObject& floor = s.floor(); // its top at y = 0.5
    s.world.keep_across_loads(floor);
    GameObject& grown = s.sphere("Grown", {-3, 2, 0}, true);
    GameObject& kept = s.sphere("Kept", {3, 2, 0}, true);
    s.run(1.5f);
    EXPECT_NEAR(grown.transform().position().y, 1.0f, 0.01f);
    EXPECT_NEAR(kept.transform().position().y, 1.0f, 0.01f);

    grown.get_component<SphereCollider>()->set_radius(1.0f);
    GameObject& late = s.sphere("Late", {0, 2, 0}, true); // the old size, made after the change
    s.run(1.5f);
    EXPECT_NEAR(grown.transform().position().y, 1.5f, 0.01f);
    EXPECT_NEAR(kept.transform().position().y, 1.0f, 0.01f);
    EXPECT_NEAR(late.transform().position().y, 1.0f, 0.01f);

    s.world.clear_scene();
    GameObject& after = s.sphere("After", {0, 2, 0}, true);
    s.run(1.5f);
    EXPECT_NEAR(after.transform().position().y, 1.0f, 0.01f);
}

} // namespace
} // namespace engine
