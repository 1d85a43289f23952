/*
 * Checks surely_overlapping, which says whether two collision objects overlap by more than a given
 * depth, against the contact Bullet itself measures. The fixture holds a small collision world and
 * two objects; place gives them shapes and poses, and bullet_depth then measures the pair. One
 * test walks a table of pairs with known answers, the other runs seeded random poses. Bullet is
 * consulted only after a yes, which must be backed by a contact deeper than the bound.
 */
#include "engine/physics/SureOverlap.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace engine::physics_detail {
namespace {

constexpr float kDepth = 0.02f;

// Bullet's own answer: the deepest point of the two shapes' contact, 0 when they are apart.
struct Deepest : btCollisionWorld::ContactResultCallback {
    btScalar depth = 0;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet gives a negative distance for penetration, so the sign is turned: a distance of
        // -0.3 counts as depth 0.3. Points that are still separated come out negative and lose
        // against the starting 0.
        depth = std::max(depth, -point.getDistance());
        return 0;
    }
};

std::shared_ptr<btCollisionShape> box(btVector3 half) {
    auto shape = std::make_shared<btBoxShape>(half);
    shape->setMargin(0.04f); // as the engine builds them: the margin lies inside
    return shape;
}
std::shared_ptr<btCollisionShape> cylinder(float radius, float half_height) {
    auto shape = std::make_shared<btCylinderShape>(btVector3(radius, half_height, radius));
    // The margin is held to half of the smaller half extent, so a thin disc keeps a core inside
    // it: half height 0.03 gives 0.015, while radius 0.3 with half height 0.6 keeps 0.04.
    shape->setMargin(std::min(0.04f, 0.5f * std::min(radius, half_height)));
    return shape;
}

class SureOverlapTest : public ::testing::Test {
protected:
    // The order of these members matters: the world works through pointers to the three above it,
    // so they must be built before it and destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btCollisionObject a, b;

    void place(const std::shared_ptr<btCollisionShape>& shape_a, const btTransform& pose_a,
               const std::shared_ptr<btCollisionShape>& shape_b, const btTransform& pose_b) {
        // The object keeps the raw pointer, so the caller's shared pointers have to outlive the
        // queries on this pair.
        a.setCollisionShape(shape_a.get());
        a.setWorldTransform(pose_a);
        b.setCollisionShape(shape_b.get());
        b.setWorldTransform(pose_b);
    }
    btScalar bullet_depth() {
        Deepest result;
        // The two objects are never added to the world; contactPairTest takes them directly. A
        // fresh result each time keeps the depth of an earlier pair out of this one.
        world.contactPairTest(&a, &b, result);
        return result.depth;
    }
};

btTransform at(float x, float y, float z) {
    return btTransform(btQuaternion::getIdentity(), btVector3(x, y, z));
}

TEST_F(SureOverlapTest, DeepPairsAreKnownAndShallowOrApartOnesAreLeftToBullet) {
    const auto sphere = std::make_shared<btSphereShape>(0.5f);
    const auto capsule = std::make_shared<btCapsuleShape>(0.3f, 1.2f);
    const auto crate = box(btVector3(0.5f, 0.5f, 0.5f));
    const auto ring = cylinder(1.0f, 0.05f);
    const auto scaled = std::make_shared<btSphereShape>(0.5f);
    scaled->setLocalScaling(btVector3(2, 2, 2));
    struct Case {
        const char* what;
        std::shared_ptr<btCollisionShape> first, second;
        btTransform second_pose;
        bool sure;
    };
    // Two spheres of radius 0.5 at distance 0.4 overlap by 0.6 and must be known. At 0.99 they
    // overlap by 0.01, less than the 0.02 bound, so the right answer is no although they do touch.
    const std::vector<Case> cases = {
        {"spheres at one centre", sphere, sphere, at(0, 0, 0), true},
        {"spheres well through", sphere, sphere, at(0.4f, 0, 0), true},
        {"spheres just touching", sphere, sphere, at(0.99f, 0, 0), false},
        {"spheres apart", sphere, sphere, at(2, 0, 0), false},
        {"capsule standing in a ring", capsule, ring, at(0, 0.2f, 0), true},
        {"capsule beside a ring", capsule, ring, at(1.5f, 0, 0), false},
        {"ball in a crate", sphere, crate, at(0.2f, 0.1f, 0), true},
        {"ball on a crate's face", sphere, crate, at(0, 0.99f, 0), false},
        {"crate corner in a ring's rim", crate, ring, at(1.45f, 0.5f, 1.45f), false},
        {"scaled shape is left to Bullet", scaled, sphere, at(0, 0, 0), false},
    };
    for (const Case& c : cases) {
        place(c.first, at(0, 0, 0), c.second, c.second_pose);
        const bool sure = surely_overlapping(a, b, kDepth);
        EXPECT_EQ(sure, c.sure) << c.what;
        if (sure) {
            EXPECT_GT(bullet_depth(), kDepth) << c.what;
        }
    }
}

// Whatever the poses, a pair called surely inside is one Bullet finds deeper than the bound.
TEST_F(SureOverlapTest, NeverClaimsAnOverlapBulletDoesNotFind) {
    const std::vector<std::shared_ptr<btCollisionShape>> shapes = {
        std::make_shared<btSphereShape>(0.4f), std::make_shared<btCapsuleShape>(0.25f, 1.0f),
        box(btVector3(0.6f, 0.2f, 0.4f)), cylinder(0.8f, 0.03f), cylinder(0.3f, 0.6f)};
    // The fixed seed repeats the same poses with the same build, so the case number printed on a
    // failure can be found again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> offset(-1.2f, 1.2f), unit(-1.0f, 1.0f);
    int sure = 0;
    for (int i = 0; i < 4000; ++i) {
        // The first index moves each round and the second each five rounds, so 25 rounds meet all
        // ordered pairs: i = 7 takes shapes 2 and 1. 4000 rounds give each pair 160 poses.
        const auto& first = shapes[static_cast<std::size_t>(i) % shapes.size()];
        const auto& second = shapes[static_cast<std::size_t>(i / 5) % shapes.size()];
        // Adding 1.5 keeps the z part of the axis at 0.5 or more. A zero axis could not be
        // normalised into a rotation.
        btQuaternion turn(btVector3(unit(random), unit(random), unit(random) + 1.5f), 3.0f * unit(random));
        place(first, at(0, 0, 0), second,
              btTransform(turn, btVector3(offset(random), offset(random), offset(random))));
        if (!surely_overlapping(a, b, kDepth)) continue;
        ++sure;
        ASSERT_GT(bullet_depth(), kDepth) << "case " << i;
    }
    EXPECT_GT(sure, 50); // the bound is not so cautious that it never answers
}

} // namespace
} // namespace engine::physics_detail
