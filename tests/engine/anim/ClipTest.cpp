/*
 * Samples clips onto small object trees at chosen times and compares the transforms and active
 * flags with values worked out by hand. A clip holds tracks, each with a path relative to the
 * sampled object, a property and timed keys, and sampling writes the result straight into the
 * objects that the path finds. The first tests build clips in code to pin down interpolation,
 * wrapping and path lookup. The later ones read them from scene JSON, where named clips are shared
 * and a faulty one refuses the whole scene.
 */
#include "engine/anim/Clip.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::HasSubstr;

// Objects reach the world only when the builder reports no errors. The tests of faulty files rely
// on this when they look for "/A" afterwards and expect nothing.
std::vector<std::string> build(World& world, const std::string& json) {
    SceneBuilder builder(world.registry(), world.scenes().templates(), "clip.json");
    auto roots = builder.build_scene(nlohmann::json::parse(json));
    if (builder.errors().empty()) world.attach_roots(std::move(roots));
    return builder.errors();
}

// Two rotations are the same when their quaternions are parallel (q and -q turn alike).
void expect_same_rotation(Quat actual, Quat expected) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, so a
    // tolerance of 1e-5 lets through a difference of about half a degree.
    EXPECT_NEAR(std::fabs(glm::dot(actual, expected)), 1.0f, 1e-5f)
        << "got " << format_vec(math::euler_angles(actual)) << ", want "
        << format_vec(math::euler_angles(expected));
}

// The keys run from 0.5 to 2.0 inside a length of 2.5, which leaves a gap at both ends to show
// that the nearest key's value is held there.
Clip position_clip(bool loop) {
    Clip c;
    c.name = "Slide";
    c.length = 2.5f;
    c.loop = loop;
    c.tracks.push_back(
        {"", ClipProperty::Position, {{0.5f, {0, 0, 0}}, {1.5f, {10, 0, 0}}, {2.0f, {10, 20, 0}}}, {}});
    return c;
}

TEST(ClipSample, PositionInterpolatesHoldsOutsideTheKeysAndWrapsWhenLooping) {
    struct Case {
        bool loop;
        float t;
        Vec3 expected;
    };
    // Looping wraps the time by the length before the keys are read: 3.5 - 2.5 and -1.5 + 2.5 both
    // give 1.0, where x is 5. At 2.5 the time wraps to 0, which is before the first key, so its
    // value is used and not that of the last.
    const Case cases[] = {
        {false, 0.2f, {0, 0, 0}},    // before the first key
        {false, 1.0f, {5, 0, 0}},    // half way between the first two
        {false, 1.75f, {10, 10, 0}}, // half way between the last two
        {false, 2.25f, {10, 20, 0}}, // after the last key, within the length
        {false, 9.0f, {10, 20, 0}},  // past the end of a clip that does not loop
        {true, 3.5f, {5, 0, 0}},     // one length on: 1.0
        {true, -1.5f, {5, 0, 0}},    // one length back: 1.0
        {true, 2.5f, {0, 0, 0}},     // the end of a loop is its start
    };
    for (const Case& c : cases) {
        // A new world for each case, so that no position is carried over from the one before.
        World world;
        GameObject& o = world.create_object("Mover");
        position_clip(c.loop).sample(o, c.t);
        const Vec3 p = o.transform().local_position();
        EXPECT_TRUE(math::approx_equal(p, c.expected))
            << "loop " << c.loop << " t " << c.t << ": got " << format_vec(p) << ", want "
            << format_vec(c.expected);
    }
}

// From 350 to 10 degrees the short way is 20 degrees through 0. Half way is therefore 0, and three
// quarters is 350 + 15 = 365, the same as 5.
TEST(ClipSample, RotationTurnsTheShortWayAsAQuaternion) {
    World world;
    GameObject& o = world.create_object("Spinner");
    Clip c;
    c.length = 1.0f;
    // Lerping the Euler angles would swing through 180; the quaternion path crosses 0.
    c.tracks.push_back({"", ClipProperty::Rotation, {{0.0f, {0, 350, 0}}, {1.0f, {0, 10, 0}}}, {}});
    c.sample(o, 0.5f);
    expect_same_rotation(o.transform().local_rotation(), math::euler(0, 0, 0));
    c.sample(o, 0.75f);
    expect_same_rotation(o.transform().local_rotation(), math::euler(0, 5, 0));
}

// Active keys don't blend: the value holds until the next key and changes exactly at its time, so
// 0.99 is still off and 1.0 is on. Scale goes from 1 to 3 in 2 s, which is 1 + t. Arm and root are
// checked as well, because a track may touch only the object its path ends at.
TEST(ClipSample, ActiveStepsOnAChildPathAndScaleInterpolatesThere) {
    World world;
    GameObject& root = world.create_object("Root");
    GameObject& arm = world.create_object("Arm", &root);
    GameObject& hand = world.create_object("Hand", &arm);
    Clip c;
    c.length = 2.0f;
    c.tracks.push_back({"Arm/Hand", ClipProperty::Active, {}, {{0.0f, false}, {1.0f, true}, {2.0f, false}}});
    c.tracks.push_back({"Arm", ClipProperty::Scale, {{0.0f, {1, 1, 1}}, {2.0f, {3, 3, 3}}}, {}});
    const struct {
        float t;
        bool hand_active;
    } cases[] = {{0.0f, false}, {0.99f, false}, {1.0f, true}, {1.5f, true}, {2.0f, false}};
    for (const auto& k : cases) {
        // The cases run in order on the same tree. At 1.0 the hand was switched off by the case
        // before, so the path lookup has to find inactive objects too.
        c.sample(root, k.t);
        EXPECT_EQ(hand.active_self(), k.hand_active) << "t " << k.t;
        EXPECT_TRUE(arm.active_self()) << "t " << k.t;
        EXPECT_FLOAT_EQ(arm.transform().local_scale().x, 1.0f + k.t) << "t " << k.t;
        EXPECT_FLOAT_EQ(root.transform().local_scale().x, 1.0f) << "t " << k.t;
    }
}

// A container of models that share joint names is animated by one clip: "*" is each child, and a
// model without the joint is passed over as long as one has it.
TEST(ClipSample, AStarSegmentAnimatesTheJointOfEveryChildThatHasIt) {
    World world;
    GameObject& root = world.create_object("Player");
    std::vector<GameObject*> arms;
    for (const char* name : {"Mia", "Leo"}) {
        GameObject& model = world.create_object(name, &root);
        arms.push_back(&world.create_object("Arm", &world.create_object("Chest", &model)));
    }
    GameObject& bare = world.create_object("Stand", &root);
    Clip c;
    c.length = 1.0f;
    c.tracks.push_back({"*/Chest/Arm", ClipProperty::Rotation, {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 90}}}, {}});
    Pose pose;
    // The pose gets one entry for each object a track reaches: one track with two matching arms
    // gives 2, and the bare child adds none.
    c.current_pose(root, pose);
    EXPECT_EQ(pose.size(), 2u);
    c.sample(root, 1.0f);
    for (GameObject* arm : arms)
        expect_same_rotation(arm->transform().local_rotation(), math::euler(Vec3(0, 0, 90)));
    // Quat takes w first, so this is the identity: the child without the joint and the container
    // itself stay unturned.
    expect_same_rotation(bare.transform().local_rotation(), Quat(1, 0, 0, 0));
    expect_same_rotation(root.transform().local_rotation(), Quat(1, 0, 0, 0));

    Clip none;
    none.name = "Nod";
    none.length = 1.0f;
    // None of the children has a "Neck", so the star matches nothing, and that is an error instead
    // of a silent pass.
    none.tracks.push_back({"*/Neck", ClipProperty::Rotation, {{0.0f, {10, 0, 0}}}, {}});
    try {
        none.sample(root, 0.0f);
        FAIL() << "a star that matches nothing sampled";
    } catch (const EngineError& e) {
        EXPECT_THAT(e.what(), HasSubstr("*/Neck"));
    }
}

// The first part of the path exists and only the last is missing. The error has to give the full
// path and the clip's name, so that the faulty track can be found.
TEST(ClipSample, APathWithNoSuchDescendantIsAnEngineError) {
    World world;
    GameObject& root = world.create_object("Root");
    world.create_object("Arm", &root);
    Clip c;
    c.name = "Wave";
    c.length = 1.0f;
    c.tracks.push_back({"Arm/Hand", ClipProperty::Position, {{0.0f, {1, 0, 0}}}, {}});
    try {
        c.sample(root, 0.0f);
        FAIL() << "sampled a missing object";
    } catch (const EngineError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Arm/Hand"));
        EXPECT_THAT(e.what(), HasSubstr("\"Wave\""));
    }
}

// A name in an object's list refers to the scene's "clips" section, while an object in the same
// list defines a clip on the spot. Both users of "Wave" must hold the same pointer, not equal
// copies.
TEST(ClipFile, NamedClipsAreSharedAndKeepTheirName) {
    World world;
    const auto errors = build(world, R"({"objects": [
        {"name": "A", "components": [{"type": "LegacyAnimation", "clips": ["Wave"]}]},
        {"name": "B", "components": [{"type": "LegacyAnimation", "clips": ["Wave", {"name": "Own", "length": 1, "tracks": []}]}]}],
      "clips": {"Wave": {"length": 1, "loop": true, "root_velocity": [0, 0, 2],
        "tracks": [{"path": "", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [-90, 0, 0]], [1, [0, 0, 0]]]}]}}})");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const auto& a = world.find_path("/A")->get_component<LegacyAnimation>()->clips;
    const auto& b = world.find_path("/B")->get_component<LegacyAnimation>()->clips;
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[0]->name, "Wave");
    EXPECT_EQ(b[1]->name, "Own");
    EXPECT_TRUE(a[0]->loop);
    EXPECT_EQ(a[0]->root_velocity, Vec3(0, 0, 2));
    GameObject& probe = world.create_object("Probe");
    // A clip isn't tied to the objects that list it, so it can be sampled on a new one. The time
    // 0.25 is half way to the key at 0.5, hence -45 degrees.
    a[0]->sample(probe, 0.25f);
    expect_same_rotation(probe.transform().local_rotation(), math::euler(-45, 0, 0));
}

// Each row breaks one rule of the clip format, such as keys out of order, a key at 2 in a clip of
// length 1, or an unknown field. Track and key numbers in the messages count from 0.
TEST(ClipFile, FaultyClipsAreReportedAndRefuseTheFile) {
    struct Case {
        const char* clip;
        const char* message;
    };
    const Case cases[] = {
        {R"({"length": 1, "tracks": [{"property": "position", "keys": [[0.5, [0,0,0]], [0.2, [1,0,0]]]}]})",
         "time order"},
        {R"({"length": 1, "tracks": [{"property": "colour", "keys": [[0, [0,0,0]]]}]})", "property"},
        {R"({"length": 1, "tracks": [{"property": "active", "keys": [[0, [0,0,0]]]}]})", "true or false"},
        {R"({"length": 1, "tracks": [{"property": "scale", "keys": [[0, true]]}]})", "[x, y, z]"},
        {R"({"length": 1, "tracks": [{"property": "position", "keys": [[2, [0,0,0]]]}]})",
         "after its length"},
        {R"({"length": 1, "tracks": [{"property": "position", "keys": []}]})", "non-empty"},
        {R"({"length": 1, "tracks": [{"property": "position", "keys": [[-1, [0,0,0]]]}]})", "from 0"},
        {R"({"length": 1, "tracks": [{"property": "position", "keys": [[0, [0,0]]]}]})", "track 0 key 0"},
        {R"({"length": 1, "tracks": [{"path": "/Arm", "property": "position", "keys": [[0, [0,0,0]]]}]})",
         "path"},
        {R"({"length": -1})", "length"},
        {R"({"length": 1, "speed": 2})", "\"speed\""},
    };
    for (const Case& c : cases) {
        World world;
        const auto errors =
            build(world, std::string(R"({"objects": [{"name": "A", "components": [{"type": "LegacyAnimation",
                "clips": ["Bad"]}]}], "clips": {"Bad": )") +
                             c.clip + "}}");
        ASSERT_FALSE(errors.empty()) << c.clip;
        EXPECT_THAT(errors.front(), HasSubstr(c.message)) << c.clip;
        // The error also has to name the object that uses the clip, and a single bad clip keeps
        // that object out of the world.
        EXPECT_THAT(errors.front(), HasSubstr("/A")) << c.clip;
        EXPECT_EQ(world.find_path("/A"), nullptr) << "a refused file attached objects: " << c.clip;
    }
}

TEST(ClipFile, AMissingNamedClipIsReported) {
    World world;
    const auto errors = build(world, R"({"objects": [{"name": "A", "components": [{"type": "LegacyAnimation",
        "clips": ["Nowhere"]}]}]})");
    // Exactly one error: an unknown name must not cause further complaints about the same object.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors.front(), HasSubstr("Nowhere"));
}

} // namespace
} // namespace engine
