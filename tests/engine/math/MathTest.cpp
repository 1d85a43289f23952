/*
 * Checks the math helpers against values worked out by hand: rotations from angles and back, look
 * rotations, blending, stepping towards a target, and comparison. The engine's frame has x right,
 * y up and z forward, with angles in degrees. Two checkers allow for values that differ on paper
 * but mean the same: same_rotation accepts either sign of a quaternion, and same_angles measures
 * around the circle. Most tests run a table of cases through one function, with a trace that names
 * the failing case.
 */
#include "engine/math/Math.h"
#include "tests/support/Near.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine::math {
namespace {

const Vec3 x_axis(1, 0, 0);
const Vec3 y_axis(0, 1, 0);
const Vec3 z_axis(0, 0, 1);
// The sine and cosine of 45 degrees, about 0.7071, which appear wherever a unit vector is turned
// halfway between two axes.
const float half_sqrt2 = std::sqrt(0.5f);

// The engine's conventions hold to float rounding: a tenth of the usual tolerance.
testing::AssertionResult near(Vec3 actual, Vec3 expected) {
    return support::near(actual, expected, 1e-5f);
}

// q and -q are the same rotation, so either sign counts as a match.
testing::AssertionResult same_rotation(Quat actual, Quat expected) {
    const Quat d1 = actual - expected;
    // If the two quaternions are opposite in sign, their sum is close to zero while their
    // difference is not, so one of the two is small for equal rotations.
    const Quat d2 = actual + expected;
    const float tolerance = 1e-5f;
    const auto small = [&](Quat d) {
        return std::fabs(d.w) <= tolerance && std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance &&
               std::fabs(d.z) <= tolerance;
    };
    if (small(d1) || small(d2)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

// Angles read back from rotations land on either side of 0/360 by rounding alone.
testing::AssertionResult same_angles(Vec3 actual, Vec3 expected) {
    for (int i = 0; i < 3; ++i) {
        // Written as a negated range test so that NaN, which fails both comparisons, is turned
        // down here as well.
        if (!(actual[i] >= 0.0f && actual[i] < 360.0f))
            return testing::AssertionFailure() << glm::to_string(actual) << " leaves [0, 360)";
        const float d = std::fabs(actual[i] - expected[i]);
        // Takes the shorter way round the circle: 359.9999 against 0 differs by 359.9999 one way
        // and 0.0001 the other, so it passes.
        if (std::fmin(d, 360.0f - d) > 1e-3f)
            return testing::AssertionFailure()
                   << glm::to_string(actual) << " is not " << glm::to_string(expected);
    }
    return testing::AssertionSuccess();
}

TEST(MathEuler, RotatesAxesAboutZThenXThenY) {
    struct Case {
        Vec3 degrees;
        Vec3 input;
        Vec3 expected;
    };
    // Take {90, 0, 90} on x: the roll takes x to y, the pitch takes y to z, and there is no yaw,
    // which gives (0, 0, 1). With the pitch first, x would stay put and then roll to y.
    const std::vector<Case> cases = {
        {{0, -90, 0}, z_axis, {-1, 0, 0}},
        {{0, 90, 0}, z_axis, {1, 0, 0}},
        {{0, 180, 0}, z_axis, {0, 0, -1}},
        {{0, 45, 0}, z_axis, {half_sqrt2, 0, half_sqrt2}},
        {{90, 0, 0}, z_axis, {0, -1, 0}},
        {{-90, 0, 0}, z_axis, {0, 1, 0}},
        {{0, 0, 90}, x_axis, {0, 1, 0}},
        // Each of these would come out differently if the order were not z, then x, then y.
        {{90, 90, 0}, x_axis, {0, 0, -1}},
        {{90, 0, 90}, x_axis, {0, 0, 1}},
        {{90, 90, 90}, y_axis, {0, 0, 1}},
        {{90, 90, 90}, z_axis, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.degrees) + " applied to " + glm::to_string(c.input));
        EXPECT_TRUE(near(rotate(euler(c.degrees), c.input), c.expected));
    }
    // The same order written as a product: the yaw stands on the left because the right operand
    // acts first.
    EXPECT_TRUE(same_rotation(euler(90, 90, 0), euler(0, 90, 0) * euler(90, 0, 0)));
}

TEST(MathEuler, ProductAppliesRightOperandFirst) {
    // Yaw takes right to back (0,0,-1), then pitch takes back to up; the other order leaves it at back.
    const Quat pitch_after_yaw = euler(90, 0, 0) * euler(0, 90, 0);
    EXPECT_TRUE(near(rotate(pitch_after_yaw, x_axis), {0, 1, 0}));
    EXPECT_TRUE(
        near(rotate(pitch_after_yaw, x_axis), rotate(euler(90, 0, 0), rotate(euler(0, 90, 0), x_axis))));
}

TEST(MathEuler, AngleAxisNormalisesTheAxisAndToleratesZero) {
    EXPECT_TRUE(same_rotation(angle_axis(90, {0, 2, 0}), euler(0, 90, 0)));
    EXPECT_TRUE(same_rotation(angle_axis(-90, {0, 0, 0.5f}), euler(0, 0, -90)));
    // A zero axis has no direction to normalise, so the result is no rotation instead of NaN.
    EXPECT_TRUE(same_rotation(angle_axis(45, Vec3(0)), glm::identity<Quat>()));
}

TEST(MathEuler, BasisVectorsOfAYawedRotation) {
    const Quat q = euler(0, 90, 0);
    EXPECT_TRUE(near(forward(q), {1, 0, 0}));
    EXPECT_TRUE(near(up(q), {0, 1, 0}));
    EXPECT_TRUE(near(right(q), {0, 0, -1}));
}

TEST(MathEulerAngles, ReadsBackAnglesInRange) {
    struct Case {
        Vec3 degrees;
        Vec3 expected;
    };
    // Past the vertical, a pitch of 135 reads as 180 - 135 = 45, with 180 added to yaw and roll:
    // 30 becomes 210 and 10 becomes 190. At a pitch of 90 yaw and roll turn about the same line,
    // so only 30 - 20 = 10 can be read back; at -90 it is 30 + 20 = 50.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{0, -90, 0}, {0, 270, 0}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{10, 370, 725}, {10, 10, 5}},
        // Past the vertical the same orientation reads as a smaller pitch with yaw and roll turned.
        {{120, 0, 0}, {60, 180, 180}},
        {{135, 30, 10}, {45, 210, 190}},
        // Gimbal lock: roll reads 0 and yaw absorbs it, with the sign the pitch dictates.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.degrees));
        const Quat q = euler(c.degrees);
        const Vec3 angles = euler_angles(q);
        EXPECT_TRUE(same_angles(angles, c.expected));
        // The angles may differ from those put in, but they must rebuild the same orientation.
        EXPECT_TRUE(same_rotation(euler(angles), q));
    }
}

TEST(MathEulerAngles, GimbalLockReachedThroughProductsStillSnaps) {
    // Float products leave a pitch a hair off 90; the roll must still read 0, not a noisy angle.
    const Quat q = euler(0, 40, 0) * euler(90, 0, 0) * euler(0, 0, 25);
    const Vec3 angles = euler_angles(q);
    // At a pitch of 90 the roll is taken off the yaw, so 40 - 25 = 15 is what remains.
    EXPECT_TRUE(same_angles(angles, {90, 15, 0}));
    EXPECT_TRUE(same_rotation(euler(angles), q));
}

TEST(MathEulerAngles, RepeatDegreesWrapsIntoRange) {
    struct Case {
        float input;
        float expected;
    };
    // The last case is the hard one: a float near 360 cannot hold 360 - 0.000001, so adding a full
    // turn rounds to 360 itself, which lies outside the range and has to come back as 0.
    const std::vector<Case> cases = {
        {0, 0}, {359.5f, 359.5f}, {360, 0}, {720.5f, 0.5f}, {-90, 270}, {-360, 0}, {-1e-6f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.input));
        const float r = repeat_degrees(c.input);
        EXPECT_NEAR(r, c.expected, 1e-4f);
        EXPECT_LT(r, 360.0f);
        EXPECT_GE(r, 0.0f);
    }
}

TEST(MathLookRotation, FacesForwardWithUpAsCloseAsPossible) {
    struct Case {
        Vec3 forward;
        Vec3 up;
        Vec3 expected_up;
    };
    // One over the square root of 6, about 0.408. For a forward of (1, 1, 1), taking the part
    // along it out of y leaves (-1/3, 2/3, -1/3), and scaling that to length 1 gives (-0.408,
    // 0.816, -0.408).
    const float third = 1.0f / std::sqrt(6.0f);
    const std::vector<Case> cases = {
        {{1, 0, 0}, y_axis, {0, 1, 0}},
        {{0, 0, -1}, y_axis, {0, 1, 0}},
        {{0, 0, 5}, y_axis, {0, 1, 0}},
        {{0, -1, 1}, y_axis, {0, half_sqrt2, half_sqrt2}},
        {{1, 1, 1}, y_axis, {-third, 2 * third, -third}},
        {{0, 0, 1}, {1, 1, 0}, {half_sqrt2, half_sqrt2, 0}},
        {{1, 0, 0}, {0, 3, -3}, {0, half_sqrt2, -half_sqrt2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.forward) + " up " + glm::to_string(c.up));
        const Quat q = look_rotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
        // Forward is met exactly and up gives way: an up that is not perpendicular is only a hint,
        // and lengths such as 5 do not matter.
        EXPECT_TRUE(near(forward(q), glm::normalize(c.forward)));
        EXPECT_TRUE(near(up(q), c.expected_up));
    }
    // With no second argument, up is taken to be +y.
    EXPECT_TRUE(same_rotation(look_rotation({1, 0, 0}), euler(0, 90, 0)));
    EXPECT_TRUE(same_rotation(look_rotation({0, -1, 1}), euler(45, 0, 0)));
}

TEST(MathLookRotation, DegenerateInputsStillGiveRotations) {
    EXPECT_TRUE(same_rotation(look_rotation(Vec3(0)), glm::identity<Quat>()));

    // Straight up or down: pitch there along the shortest arc, so right stays right.
    struct Case {
        Vec3 forward;
        Vec3 up;
        Vec3 expected_up;
    };
    // With up parallel to forward, or zero, it cannot settle the roll. Looking straight up is then
    // a pitch of -90, which takes up to -z; looking straight down takes it to +z.
    const std::vector<Case> cases = {
        {{0, 1, 0}, y_axis, {0, 0, -1}},
        {{0, -2, 0}, y_axis, {0, 0, 1}},
        {{0, 1, 0}, Vec3(0), {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.forward) + " up " + glm::to_string(c.up));
        const Quat q = look_rotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
        EXPECT_TRUE(near(forward(q), glm::normalize(c.forward)));
        EXPECT_TRUE(near(right(q), x_axis));
        EXPECT_TRUE(near(up(q), c.expected_up));
    }

    // Here the up hint is opposite to forward and so gives no roll either. The test asks just for
    // a unit rotation that faces the right way with up at a right angle to it.
    const Quat backwards = look_rotation({0, 0, -1}, {0, 0, 1});
    EXPECT_NEAR(glm::length(backwards), 1.0f, 1e-6f);
    EXPECT_TRUE(near(forward(backwards), {0, 0, -1}));
    EXPECT_NEAR(glm::dot(up(backwards), forward(backwards)), 0.0f, 1e-6f);
}

TEST(MathNlerp, InterpolatesAlongTheShorterPathWithClampedT) {
    const Quat identity = glm::identity<Quat>();
    const Quat yaw90 = angle_axis(90, y_axis);
    struct Case {
        std::string name;
        Quat b;
        float t;
        Quat expected;
    };
    // A turn of 270 and one of -90 are the same rotation, so halfway from no turn is -45 and not
    // 135. The negated target is also the same turn as yaw90; blending towards it without flipping
    // the sign would go the long way round.
    const std::vector<Case> cases = {
        {"start", yaw90, 0.0f, identity},
        {"end", yaw90, 1.0f, yaw90},
        {"halfway", yaw90, 0.5f, angle_axis(45, y_axis)},
        {"t below 0", yaw90, -1.0f, identity},
        {"t above 1", yaw90, 2.0f, yaw90},
        {"negated target", -yaw90, 0.5f, angle_axis(45, y_axis)},
        {"270 is -90 the short way", angle_axis(270, y_axis), 0.5f, angle_axis(-45, y_axis)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = nlerp(identity, c.b, c.t);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
        EXPECT_TRUE(same_rotation(q, c.expected));
    }
    EXPECT_TRUE(near(forward(nlerp(identity, angle_axis(270, y_axis), 0.5f)), {-half_sqrt2, 0, half_sqrt2}));
}

TEST(MathMoveTowards, StepsWithoutOvershooting) {
    struct Case {
        std::string name;
        Vec3 current;
        Vec3 target;
        float step;
        Vec3 expected;
    };
    // In the third case the distance is 5 and the step 2, so the move covers 0.4 of (3, 4, 0),
    // that is (1.2, 1.6, 0), and ends at (2.2, 2.6, 1).
    const std::vector<Case> cases = {
        {"within the step", {0, 0, 0}, {3, 4, 0}, 10.0f, {3, 4, 0}},
        {"exactly the step", {0, 0, 0}, {3, 4, 0}, 5.0f, {3, 4, 0}},
        {"part of the way", {1, 1, 1}, {4, 5, 1}, 2.0f, {2.2f, 2.6f, 1}},
        {"zero step", {1, 2, 3}, {4, 5, 6}, 0.0f, {1, 2, 3}},
        {"already there", {1, 2, 3}, {1, 2, 3}, 0.0f, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 moved = move_towards(c.current, c.target, c.step);
        EXPECT_TRUE(near(moved, c.expected));
        // When the target is in reach the result must equal it bit for bit, since callers can then
        // test for arrival with a plain comparison.
        if (glm::distance(c.current, c.target) <= c.step) {
            EXPECT_EQ(moved, c.target);
        }
    }

    // Repeated frames land exactly on the target instead of hovering a rounding error away.
    Vec3 position(0.1f, 0.2f, 0.3f);
    const Vec3 target(1.1f, 1.3f, 0.9f);
    int frames = 0;
    // The limit of 100 keeps a step that never quite arrives from hanging the test; the check on
    // the position after the loop then fails.
    while (position != target && frames < 100) {
        const float before = glm::distance(position, target);
        position = move_towards(position, target, 0.3f);
        EXPECT_LE(glm::distance(position, target), before);
        ++frames;
    }
    EXPECT_EQ(position, target);
    // The distance is about 1.603, so five steps of 0.3 cover 1.5 and the sixth closes the last
    // 0.103.
    EXPECT_EQ(frames, 6);
}

TEST(MathMoveTowards, ScalarStepsWithoutOvershooting) {
    struct Case {
        float current, target, step, expected;
    };
    // The step is given as a positive size and the direction comes from the target, so 10 towards
    // 0 by 3 gives 7. From 0 to 2 by 3 stops at 2.
    const std::vector<Case> cases = {
        {0, 10, 3, 3}, {10, 0, 3, 7}, {0, 2, 3, 2}, {-1, -4, 3, -4}, {5, 1, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        EXPECT_FLOAT_EQ(move_towards(c.current, c.target, c.step), c.expected);
    }
}

TEST(MathLerp, ClampsT) {
    struct Case {
        float t, expected;
    };
    // Between 2 and 6, a t of 0.25 gives 2 + 4 * 0.25 = 3, while -1 and 2 are held to the ends
    // instead of running on to -2 and 10.
    const std::vector<Case> cases = {{0.25f, 3}, {0, 2}, {1, 6}, {-1, 2}, {2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t));
        EXPECT_FLOAT_EQ(lerp(2.0f, 6.0f, c.t), c.expected);
    }
    EXPECT_TRUE(near(lerp(Vec3(0), Vec3(2, 4, 8), 0.5f), {1, 2, 4}));
    EXPECT_TRUE(near(lerp(Vec3(1), Vec3(2, 4, 8), 3.0f), {2, 4, 8}));
    EXPECT_TRUE(near(lerp(Vec3(1), Vec3(2, 4, 8), -3.0f), {1, 1, 1}));
    EXPECT_FLOAT_EQ(clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(clamp01(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(clamp01(1.5f), 1.0f);
}

TEST(MathApproxEqual, ComparesTheDistanceNotEachAxis) {
    struct Case {
        Vec3 a, b;
        bool expected;
    };
    // The bound lies at about 0.00001. Three axes of 0.000005 make a distance of about 0.0000087,
    // which is still under it.
    const std::vector<Case> cases = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1.000009f, 2, 3}, true},
        {{1, 2, 3}, {1.00002f, 2, 3}, false},
        {{0, 0, 0}, {0, -0.000009f, 0}, true},
        // Each axis is under the bound but the distance (about 0.0000104) is not.
        {{0, 0, 0}, {0.000006f, 0.000006f, 0.000006f}, false},
        {{0, 0, 0}, {0.000005f, 0.000005f, 0.000005f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.a) + " vs " + glm::to_string(c.b));
        EXPECT_EQ(approx_equal(c.a, c.b), c.expected);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(approx_equal(c.b, c.a), c.expected);
    }
}

} // namespace
} // namespace engine::math
