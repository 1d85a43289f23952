/*
 * Drives a launcher through its aiming interface and checks the aim, the cooldown, the thrown
 * balls and the flight-time label. A test moves the target or changes a setting, runs at least one
 * frame so the interface passes the new aim to the cannon, then fires and reads the result. Clock,
 * cooldown and last aim carry over between steps of a test, so many steps first run enough frames
 * for the next shot to be accepted. Angles read from the cannon are in degrees when aiming at a
 * fixed angle and in radians when aiming at a fixed speed.
 */
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Transform.h"
#include "engine/media/LineRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/projectile/CannonController.h"
#include "game/projectile/CannonInterface.h"
#include "game/projectile/ProjectileMath.h"
#include "tests/game/GameFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// These two match the Arc material's colour and the arc's errorColor in the scene below, and must
// change together with them.
const engine::Vec4 kValid(0, 1, 0, 1);
const engine::Vec4 kError(1, 0, 0, 1);

// A launcher whose fire point is 1.5 above the ground at the origin, aimed every frame by its
// interface at the cursor on /Target.
class CannonTest : public game_test::CleanGameFixture {
protected:
    // Fire point and target both stand at height 1.5, 10 apart, so the default shot is level and
    // its expected speed and time have simple closed forms. FirePoint is a sibling of Base, so
    // turning the base does not move the launch position.
    CannonTest() {
        build(R"({"materials": {"Arc": {"color": [0, 1, 0, 1]}},
                  "clips": {"Recoil": {"length": 0.25, "loop": false, "tracks": []}},
                  "objects": [
            {"name": "Launcher", "components": [
                {"type": "CannonController", "cannonBase": "/Launcher/Base", "turret": "/Launcher/Base/Turret",
                 "firePoint": "/Launcher/FirePoint", "anim": "/Launcher", "projectilePrefab": "Launched_Ball",
                 "projectileArc": "/Launcher/FirePoint/Arc"},
                {"type": "LegacyAnimation", "clips": ["Recoil"]}],
             "children": [
                {"name": "Base", "transform": {"position": [0, 1, 0]}, "children": [{"name": "Turret"}]},
                {"name": "FirePoint", "transform": {"position": [0, 1.5, 0]}, "children": [
                    {"name": "Arc", "components": [{"type": "LineRenderer", "material": "Arc"},
                                                   {"type": "ProjectileArc", "errorColor": [1, 0, 0, 1]}]}]}]},
            {"name": "Target", "transform": {"position": [0, 1.5, 10]}, "components": [{"type": "Cursor"}]},
            {"name": "Flight", "components": [{"type": "Text"}]},
            {"name": "Aiming", "components": [{"type": "CannonInterface", "targetCursor": "/Target",
                "cannon": "/Launcher", "timeOfFlightText": "/Flight"}]}]})");
    }
    game::CannonController& cannon() { return component<game::CannonController>("/Launcher"); }
    game::CannonInterface& aiming() { return component<game::CannonInterface>("/Aiming"); }
    engine::Vec4 arc_colour() {
        return component<engine::LineRenderer>("/Launcher/FirePoint/Arc").material().color;
    }
    engine::Vec3 turret_up() { return at("/Launcher/Base/Turret").transform().up(); }
    std::string flight_text() { return component<engine::Text>("/Flight").text; }
    // Moves the cursor alone; the cannon still holds the old aim until a frame has run.
    void target(engine::Vec3 p) { at("/Target").transform().set_position(p); }
    // Past the first cooldown, with the aim taken in the last frame.
    void ready() {
        // Once the clock is past 1.1 this runs no frame at all, so a target moved after that needs
        // its own frame before the aim is read.
        while (world.time().elapsed() <= 1.1)
            frames(1);
    }
    int balls() {
        int n = 0;
        // Balls are counted among the scene's roots, and one already marked destroyed but still
        // listed is left out.
        for (const auto& root : world.roots())
            n += root->name() == "Launched_Ball" && !root->is_destroyed();
        return n;
    }
    engine::Rigidbody& last_thrown() {
        // Call this only after a throw that was accepted, as it dereferences the last ball without
        // a check.
        return cannon().Instanciated_Ball->require_component<engine::Rigidbody>();
    }

    const float g = 9.81f;
    const float k45 = 45.0f * engine::math::deg2rad;
};

TEST_F(CannonTest, LaunchesOnlyOnceTheElapsedTimeIsStrictlyPastTheCooldown) {
    // Half-second frames keep the elapsed time exact.
    const struct {
        double elapsed;
        // The expected counts follow a one second cooldown with a strict comparison: 1.0 is
        // refused, 1.5 fires, 2.5 is exactly one second later and is refused, and 3.0 fires.
        int balls;
    } timeline[] = {{0.5, 0}, {1.0, 0}, {1.5, 1}, {2.0, 1}, {2.5, 1}, {3.0, 2}};
    world.step(0.5f);
    for (const auto& moment : timeline) {
        ASSERT_DOUBLE_EQ(world.time().elapsed(), moment.elapsed);
        cannon().Fire();
        EXPECT_EQ(balls(), moment.balls) << "at " << moment.elapsed;
        world.step(0.5f);
    }
    // The loop's last step has moved the clock on to 3.5, so 3.0 is the time kept from the shot
    // and not the current time.
    EXPECT_FLOAT_EQ(cannon().lastShotTime, 3.0f);
    EXPECT_FLOAT_EQ(cannon().lastShotTimeOfFlight, cannon().current_time_of_flight());
}

TEST_F(CannonTest,
       AtFortyFiveDegreesTheTurretPointsHalfUpHalfTowardTheTargetAndTheBallLeavesAtTheAimedSpeed) {
    // The horizontal distance is 10 (6, 8, 10 triangle), so the direction on the ground is (0.6,
    // 0.8).
    target({6, 1.5f, 8});
    ready();
    const float c = std::cos(k45);
    const engine::Vec3 up = turret_up();
    EXPECT_NEAR(up.x, 0.6f * c, 1e-5f);
    EXPECT_NEAR(up.y, c, 1e-5f);
    EXPECT_NEAR(up.z, 0.8f * c, 1e-5f);
    // For a level shot at 45 degrees the range is speed squared over g, so a range of 10 needs the
    // root of 98.1, about 9.90.
    EXPECT_NEAR(cannon().current_speed(), std::sqrt(g * 10.0f), 1e-4f);
    EXPECT_EQ(arc_colour(), kValid);

    cannon().Fire();
    EXPECT_TRUE(component<engine::LegacyAnimation>("/Launcher").is_playing("Recoil"));
    // Fire has already launched a ball and started the cooldown, so this throw must add no second
    // one.
    cannon().Throw_Ball();
    EXPECT_EQ(balls(), 1) << "the throw comes inside the cooldown of the shot";
    engine::GameObject* ball = world.find("Launched_Ball");
    ASSERT_NE(ball, nullptr);
    // No frame has run since the launch, so the ball is still exactly at the fire point.
    EXPECT_EQ(ball->transform().position(), engine::Vec3(0, 1.5f, 0));
    const engine::Vec3 v = ball->require_component<engine::Rigidbody>().velocity();
    EXPECT_NEAR(glm::length(v), cannon().current_speed(), 1e-4f);
    // Both vectors have length one, so a near-zero difference means that the ball leaves along the
    // turret's up axis.
    EXPECT_NEAR(glm::length(glm::normalize(v) - up), 0.0f, 1e-5f);
}

TEST_F(CannonTest, TheFlightTextCountsDownFromThePredictionAndStopsAtZero) {
    frames(1);
    EXPECT_EQ(flight_text(), "0");
    ready();
    const float predicted = cannon().current_time_of_flight();
    // The time of a level 45 degree shot over 10 is the root of 20 / 9.81, about 1.43 seconds.
    EXPECT_NEAR(predicted, std::sqrt(2.0f * 10.0f / g), 1e-4f);
    cannon().Fire();
    frames(1);
    EXPECT_NEAR(std::stof(flight_text()), predicted - dt, 1e-4f);
    frames(30);
    EXPECT_NEAR(std::stof(flight_text()), predicted - 31 * dt, 1e-4f);
    // The cast drops the fraction, but with the 31 frames already run the total is well past the
    // predicted time.
    frames(static_cast<int>(predicted / dt));
    EXPECT_EQ(flight_text(), "0");
    frames(60);
    EXPECT_EQ(flight_text(), "0");
}

TEST_F(CannonTest, FixedSpeedOutOfReachKeepsTheAngleAndSpeedAndShowsTheErrorColour) {
    aiming().UseInitialAngle(false);
    aiming().SetInitialFireSpeed("12");
    frames(1);
    EXPECT_EQ(arc_colour(), kValid);
    float steep = 0, flat = 0;
    // At speed 12 over 10 level units, the sine of twice the angle is 98.1 / 144, about 0.68,
    // which gives about 21.5 degrees for the flat shot and 68.5 for the steep one.
    ASSERT_TRUE(game::ProjectileMath::LaunchAngle(12, 10, 0, g, steep, flat));
    EXPECT_NEAR(cannon().current_angle(), flat, 1e-5f) << "the interface prefers the flat shot";

    target({0, 1.5f, 40}); // 12 units per second carry about 14.7
    frames(1);
    EXPECT_EQ(arc_colour(), kError);
    EXPECT_FLOAT_EQ(cannon().current_speed(), 12.0f);
    EXPECT_NEAR(cannon().current_angle(), flat, 1e-5f);
}

// Out of reach at its fixed speed, the shot keeps its last angle and has no flight time: the label
// shows nothing for it, never a "nan", and counts down again with the next reachable shot.
TEST_F(CannonTest, TheFlightTextNeverShowsANumberThatIsNotFinite) {
    aiming().UseInitialAngle(false);
    aiming().SetInitialFireSpeed("12");
    // Straight up, speed 12 rises about 7.3, far short of the 28.5 between the fire point and this
    // target.
    target({0, 30, 10});
    ready();
    ASSERT_FALSE(std::isfinite(cannon().current_time_of_flight())) << "the fixture no longer shows the case";
    cannon().Fire();
    for (int i = 0; i < 90; ++i) {
        frames(1);
        ASSERT_EQ(flight_text(), "") << "frame " << i;
    }
    // The 90 frames have outlasted the cooldown, so the next Fire is accepted, now with a finite
    // flight time.
    target({0, 1.5f, 10});
    frames(1);
    cannon().Fire();
    frames(1);
    EXPECT_GT(std::stof(flight_text()), 0.0f);
}

TEST_F(CannonTest, ThrowBallKeepsThePreviousInstanceWhenTheCooldownDropsTheThrow) {
    ready();
    cannon().Throw_Ball();
    // Held apart from the cannon's own field, so the comparison below shows that a dropped throw
    // neither clears nor replaces it.
    const engine::Ref<engine::GameObject> first = cannon().Instanciated_Ball;
    ASSERT_TRUE(first);
    EXPECT_FALSE(component<engine::LegacyAnimation>("/Launcher").is_playing())
        << "a throw plays no animation";
    frames(1);
    cannon().Throw_Ball();
    EXPECT_EQ(cannon().Instanciated_Ball, first);
    EXPECT_EQ(balls(), 1);
}

TEST_F(CannonTest, TheSettingOperationsParseTextAndLogWhatDoesNotParse) {
    // The cases share one interface and run in order: "abc" must leave the 30.5 set just before
    // it, and the two bad speeds must leave the starting 35. "12 m/s" is refused although it
    // begins with a number, while a negative number is accepted.
    const struct {
        bool angle;
        std::string text;
        float expected;
        bool logged;
    } cases[] = {{true, "30.5", 30.5f, false},
                 {true, "abc", 30.5f, true},
                 {false, "", 35.0f, true},
                 {false, "12 m/s", 35.0f, true},
                 {false, "-4", -4.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t lines = world.log().lines().size();
        if (c.angle)
            aiming().SetInitialFireAngle(c.text);
        else
            aiming().SetInitialFireSpeed(c.text);
        EXPECT_FLOAT_EQ(c.angle ? aiming().initialFireAngle : aiming().initialFireSpeed, c.expected);
        EXPECT_EQ(world.log().lines().size(), lines + (c.logged ? 1 : 0));
    }
    EXPECT_TRUE(world.log().contains("SetInitialFireAngle: \"abc\" is not a number"));
}

// A fixed angle toward a target on or above its launch line has no finite speed (not a number above
// the line, infinity for a flat shot at a target level with the fire point).
TEST_F(CannonTest, FixedAngleWithoutAFiniteSpeedKeepsTheLastAimAndNeverLaunchesANonFiniteVelocity) {
    const struct {
        const char* angle;
        // The first point is 12 above the fire point at distance 10, where a 45 degree line has
        // climbed only 10. The second is level with the fire point, which a flat shot meets only
        // at infinite speed.
        engine::Vec3 point;
    } cases[] = {{"45", {0, 13.5f, 10}}, {"0", {0, 1.5f, 12}}};
    ready();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // The height argument is fire point minus target, so a target above the launcher gives a
        // negative value, here 1.5 - 13.5 = -12.
        ASSERT_FALSE(std::isfinite(
            game::ProjectileMath::LaunchSpeed(glm::length(glm::vec2(c.point.x, c.point.z)), 1.5f - c.point.y,
                                              g, std::stof(c.angle) * engine::math::deg2rad)));
        // Each pass first takes a good aim again, so that the speed and angle to be kept are
        // known: about 9.90 at 45 degrees.
        aiming().SetInitialFireAngle("45");
        target({0, 1.5f, 10});
        frames(1);
        const float speed = cannon().current_speed();
        EXPECT_EQ(arc_colour(), kValid);

        aiming().SetInitialFireAngle(c.angle);
        target(c.point);
        // 61 frames also outlast the cooldown left by the previous pass, without which the throw
        // would be dropped and the old ball measured.
        frames(61);
        EXPECT_EQ(arc_colour(), kError);
        EXPECT_FLOAT_EQ(cannon().current_speed(), speed);
        EXPECT_FLOAT_EQ(cannon().current_angle(), 45.0f);
        cannon().Throw_Ball();
        const engine::Vec3 v = last_thrown().velocity();
        EXPECT_NEAR(glm::length(v), speed, 1e-4f);
        EXPECT_NEAR(v.y, speed * std::sin(k45), 1e-4f);
        // Lets physics move the ball, so a bad velocity would show up in its position too.
        frames(5);
        const engine::Vec3 p = cannon().Instanciated_Ball->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

TEST_F(CannonTest, AnAngleKeptAcrossAModeSwitchKeepsItsMeaning) {
    ready();
    EXPECT_FLOAT_EQ(cannon().current_angle(), 45.0f);
    // Fixed speed, out of reach right after a fixed-angle aim: still 45 degrees, now in radians.
    aiming().UseInitialAngle(false);
    // The starting speed of 35 carries about 125 on level ground, so 500 is out of reach.
    target({0, 1.5f, 500});
    frames(1);
    EXPECT_EQ(arc_colour(), kError);
    EXPECT_NEAR(cannon().current_angle(), k45, 1e-6f);
    EXPECT_NEAR(turret_up().y, std::sin(k45), 1e-5f);

    // And back: a fixed-angle aim with no finite speed keeps a fixed-speed angle in degrees.
    target({0, 1.5f, 20});
    frames(1);
    // At speed 35 over 20 level units the flat angle is about 0.080 radians, or 4.6 degrees,
    // clearly different from the 45 it must not fall back to.
    const float flat = cannon().current_angle();
    ASSERT_LT(flat, k45);
    aiming().UseInitialAngle(true);
    // This target is 38.5 above the fire point at distance 20, above the 45 degree line, so the
    // fixed angle has no finite speed.
    target({0, 40, 20});
    frames(1);
    EXPECT_EQ(arc_colour(), kError);
    EXPECT_NEAR(cannon().current_angle(), flat * engine::math::rad2deg, 1e-4f);
    EXPECT_NEAR(turret_up().y, std::sin(flat), 1e-5f);
}

// No shortcut: the ball flies under the engine's physics (fixed steps of 0.02 s) and passes through
// the cursor's point about when the launcher predicted, in both aiming modes.
TEST_F(CannonTest, ABallFiredAtTheCursorFliesThroughItsPoint) {
    const struct {
        bool fixed_angle;
        engine::Vec3 point;
    } shots[] = {{true, {3, 0.5f, 9}}, {false, {-4, 2.5f, 7}}};
    aiming().SetInitialFireSpeed("12");
    for (const auto& s : shots) {
        SCOPED_TRACE(s.fixed_angle ? "fixed angle" : "fixed speed");
        aiming().UseInitialAngle(s.fixed_angle);
        target(s.point);
        // Enough frames to take the new aim and to let the cooldown of the last throw run out.
        frames(70);
        EXPECT_EQ(arc_colour(), kValid);
        const float predicted = cannon().current_time_of_flight();
        cannon().Throw_Ball();
        const double launched = world.time().elapsed();
        engine::GameObject& ball = *cannon().Instanciated_Ball;
        // The ball is sampled once per frame, so this finds the nearest sampled position rather
        // than the true closest approach; the distance and time tolerances below allow for that.
        // The search runs one second past the prediction so that a late pass is still seen.
        float closest = std::numeric_limits<float>::max();
        double when = 0.0;
        while (world.time().elapsed() < launched + predicted + 1.0) {
            frames(1);
            const float miss = glm::length(ball.transform().position() - s.point);
            if (miss < closest) closest = miss, when = world.time().elapsed() - launched;
        }
        EXPECT_LT(closest, 0.25f);
        EXPECT_NEAR(when, predicted, 0.1);
    }
}

// At rest the aim is not worked out again, but anything that moves what it depends on or what it
// set is put right on the next frame.
TEST_F(CannonTest, AnAimAtRestIsPutRightOnTheFrameAfterAnythingItDependsOnOrSetHasMoved) {
    target({6, 1.5f, 8});
    ready();
    engine::Transform& base = at("/Launcher/Base").transform();
    engine::Transform& turret = at("/Launcher/Base/Turret").transform();
    engine::Transform& arc = at("/Launcher/FirePoint/Arc").transform();
    // The rest pose is later compared for exact equality, so the aim must come out the same to the
    // last bit. The turret's rotation is taken locally because it is a child of the base and its
    // world rotation would mix in the base's.
    const engine::Quat base_rest = base.rotation();
    const engine::Quat turret_rest = turret.local_rotation();
    const engine::Quat arc_rest = arc.rotation();
    const float speed_rest = cannon().current_speed();
    const engine::Quat turned = engine::math::euler(10.0f, 20.0f, 30.0f);
    const struct {
        const char* what;
        std::function<void()> disturb;
    } cases[] = {
        {"the base turned", [&] { base.set_rotation(turned); }},
        {"the turret turned", [&] { turret.set_local_rotation(turned); }},
        {"the arc turned", [&] { arc.set_rotation(turned); }},
        {"the target moved and came back",
         [&] {
             // The frame in between makes the cannon aim elsewhere, and the check after it proves
             // that it did; without it the target would be back before anything noticed.
             target({-3, 1.5f, 4});
             frames(1);
             EXPECT_NE(base.rotation(), base_rest);
             target({6, 1.5f, 8});
         }},
        {"the launcher turned and came back",
         [&] {
             at("/Launcher").transform().set_rotation(turned);
             frames(1);
             // The identity rotation, w first, is the one the launcher was built with.
             at("/Launcher").transform().set_rotation(engine::Quat(1, 0, 0, 0));
         }},
    };
    for (const auto& c : cases) {
        // Nothing is reset between cases, so each one relies on the frame after the last
        // disturbance having restored the rest pose.
        c.disturb();
        frames(1);
        EXPECT_EQ(base.rotation(), base_rest) << c.what;
        EXPECT_EQ(turret.local_rotation(), turret_rest) << c.what;
        EXPECT_EQ(arc.rotation(), arc_rest) << c.what;
        EXPECT_EQ(cannon().current_speed(), speed_rest) << c.what;
    }
    // Turned for good, the launcher aims from where it now stands.
    at("/Launcher").transform().set_position({2, 0, 0});
    frames(1);
    EXPECT_NE(cannon().current_speed(), speed_rest);
}

TEST_F(CannonTest, TheFlightTextKeptBetweenShotsIsWrittenBackWhenSomethingElseChangedIt) {
    frames(2);
    ASSERT_EQ(flight_text(), "0");
    // The label's value has not changed at this point, so a check against the last written number
    // alone would leave this text standing.
    component<engine::Text>("/Flight").text = "changed";
    frames(1);
    EXPECT_EQ(flight_text(), "0");
    ready();
    cannon().Fire();
    frames(1);
    EXPECT_NE(flight_text(), "0") << "a shot in flight counts down again";
}

} // namespace
