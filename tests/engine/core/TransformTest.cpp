/*
 * Checks the transform hierarchy: the order of siblings, the conversion between local and world
 * poses, reparenting, kept world matrices, lookup by name and path, and the counting of writes to
 * watched transforms. Most tests build a small tree in a World, change one thing and read the
 * result back. Poses worked out by hand are compared with a tolerance, while the kept matrices are
 * compared exactly. One test uses a tree outside any world, where making a child a root is
 * refused.
 */
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/support/Near.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using support::near;

// Names in the order the parent holds its children, which is the order sibling indices count in.
std::vector<std::string> child_names(const GameObject& parent) {
    std::vector<std::string> names;
    for (const auto& c : parent.children())
        names.push_back(c->name());
    return names;
}

TEST(TransformSiblings, MovingOneChildKeepsTheOthersInOrder) {
    struct Case {
        int child;
        int index;
        std::vector<std::string> expected;
        int expected_index;
    };
    // The index is the place the child ends up in, with the others closing up around it: moving 2
    // to 4 gives 0, 1, 3, 4, 2. An index out of range goes to the nearer end, so 99 acts as 4 and
    // -3 as 0.
    const std::vector<Case> cases = {
        {2, 0, {"2", "0", "1", "3", "4"}, 0},  {2, 4, {"0", "1", "3", "4", "2"}, 4},
        {0, 4, {"1", "2", "3", "4", "0"}, 4},  {3, 1, {"0", "3", "1", "2", "4"}, 1},
        {2, 2, {"0", "1", "2", "3", "4"}, 2},  {2, 99, {"0", "1", "3", "4", "2"}, 4},
        {2, -3, {"2", "0", "1", "3", "4"}, 0},
    };
    for (const auto& c : cases) {
        World world;
        GameObject& parent = world.create_object("Parent");
        for (int i = 0; i < 5; ++i)
            world.create_object(std::to_string(i), &parent);
        // Taken before the move: afterwards the same index may name another child, while this
        // reference stays with the object.
        GameObject& moved = parent.child(c.child);
        moved.transform().set_sibling_index(c.index);
        EXPECT_EQ(child_names(parent), c.expected) << "child " << c.child << " to " << c.index;
        EXPECT_EQ(moved.sibling_index(), c.expected_index) << "child " << c.child << " to " << c.index;
    }
}

TEST(TransformSiblings, RootsAreOrderedToo) {
    World world;
    world.create_object("A");
    world.create_object("B");
    GameObject& c = world.create_object("C");
    // Roots have no parent to keep their order; the world's root list does.
    c.set_sibling_index(0);
    std::vector<std::string> names;
    for (const auto& r : world.roots())
        names.push_back(r->name());
    EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "B"}));
}

// A parent at (1, 2, 3), turned 90 degrees about y (so +x goes to -z and +z to +x), scaled by 2.
class TransformPose : public testing::Test {
protected:
    TransformPose() : parent(world.create_object("Parent")), child(world.create_object("Child", &parent)) {
        parent.transform().set_local_position({1, 2, 3});
        parent.transform().set_local_euler_angles({0, 90, 0});
        parent.transform().set_local_scale({2, 2, 2});
    }
    // Must stay declared before the two references: members are initialised in the order of
    // declaration, and both objects are created in this world.
    World world;
    GameObject& parent;
    GameObject& child;
};

TEST_F(TransformPose, WorldPoseFollowsARotatedScaledParent) {
    Transform& t = child.transform();
    t.set_local_position({1, 0, 0});
    t.set_local_euler_angles({90, 0, 0}); // pitched: its own forward points down
    t.set_local_scale({1, 3, 1});

    // Scaled by 2, (1, 0, 0) becomes (2, 0, 0); the parent's turn makes it (0, 0, -2), and adding
    // (1, 2, 3) gives (1, 2, 1).
    EXPECT_TRUE(near(t.position(), {1, 2, 1}));
    // The scales multiply axis by axis: 2 times (1, 3, 1).
    EXPECT_TRUE(near(t.lossy_scale(), {2, 6, 2}));
    EXPECT_TRUE(near(t.forward(), {0, -1, 0}));
    // The child's pitch takes its up to +z, which the parent's turn then takes to +x.
    EXPECT_TRUE(near(t.up(), {1, 0, 0}));
    EXPECT_TRUE(near(t.right(), {0, 0, -1}));

    t.set_position({5, 2, 3});
    // A world set is undone through the parent: (5, 2, 3) is (4, 0, 0) away from it, which turned
    // back is (0, 0, 4) and divided by the scale (0, 0, 2).
    EXPECT_TRUE(near(t.local_position(), {0, 0, 2}));
    EXPECT_TRUE(near(t.position(), {5, 2, 3}));

    // The identity, w first. To face +z in the world the child must cancel the parent's turn, so
    // its local forward becomes -x.
    t.set_rotation(Quat(1, 0, 0, 0));
    EXPECT_TRUE(near(t.forward(), {0, 0, 1}));
    EXPECT_TRUE(near(math::forward(t.local_rotation()), {-1, 0, 0}));
}

TEST_F(TransformPose, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    GameObject& loose = world.create_object("Loose");
    Transform& t = loose.transform();
    t.set_local_position({5, 0, 0});
    t.set_local_euler_angles({0, 45, 0});
    t.set_local_scale({3, 3, 3});
    const Vec3 forward = t.forward();

    // The local values are worked out anew so that the object stays where it is: a scale of 3
    // under a parent of scale 2 becomes 1.5.
    t.set_parent(&parent.transform());
    EXPECT_EQ(loose.parent(), &parent);
    EXPECT_TRUE(near(t.position(), {5, 0, 0}));
    EXPECT_TRUE(near(t.forward(), forward));
    EXPECT_TRUE(near(t.lossy_scale(), {3, 3, 3}));
    EXPECT_TRUE(near(t.local_scale(), {1.5f, 1.5f, 1.5f}));

    t.set_parent(nullptr);
    EXPECT_EQ(loose.parent(), nullptr);
    EXPECT_TRUE(near(t.position(), {5, 0, 0}));
    EXPECT_TRUE(near(t.local_scale(), {3, 3, 3}));

    t.set_parent(&parent.transform(), false);
    EXPECT_TRUE(near(t.local_position(), {5, 0, 0}));
    // With the local values kept, the world pose moves instead: (5, 0, 0) doubles to 10, turns to
    // (0, 0, -10) and lands at (1, 2, -7).
    EXPECT_TRUE(near(t.position(), {1, 2, -7}));
}

// World poses are kept between reads; every change above an object must still show, and the kept
// matrix must be exactly the product of the local ones, as it was before anything was kept.
TEST(TransformKeptPose, EveryChangeAboveShowsAndTheMatrixIsExactlyTheProduct) {
    World world;
    GameObject& grand = world.create_object("Grand");
    GameObject& middle = world.create_object("Middle", &grand);
    GameObject& leaf = world.create_object("Leaf", &middle);
    GameObject& other = world.create_object("Other");
    // Fractions without an exact binary form, so a product taken in another order or grouping is
    // likely to differ in its last bits.
    leaf.transform().set_local_position({0.3f, 0.7f, -1.1f});
    middle.transform().set_local_euler_angles({10, 20, 30});
    other.transform().set_local_position({-4, 1, 2});
    other.transform().set_local_scale({0.5f, 2, 1});
    // Multiplies from the root down, strictly left to right. Float products depend on their
    // grouping, and the comparison is exact, so the grouping must match that of the transforms.
    const auto product = [](const std::vector<const GameObject*>& chain) {
        glm::mat4 m(1.0f);
        bool first = true;
        for (const GameObject* o : chain) {
            m = first ? o->transform().local_matrix() : m * o->transform().local_matrix();
            first = false;
        }
        return m;
    };
    // `chain` runs from the root to the leaf, which must come last, as its last entry is dropped
    // to get the parents' part.
    const auto leaf_is = [&](const std::vector<const GameObject*>& chain, const char* after) {
        EXPECT_EQ(leaf.transform().world_matrix(), product(chain)) << after;
        // The position is the parent's matrix applied to the local one.
        std::vector<const GameObject*> above(chain.begin(), chain.end() - 1);
        const Vec3 local = leaf.transform().local_position();
        const Vec3 expected = above.empty() ? local : Vec3(product(above) * glm::vec4(local, 1.0f));
        EXPECT_EQ(leaf.transform().position(), expected) << after;
    };

    leaf_is({&grand, &middle, &leaf}, "first read");
    // Nothing changed in between, so the kept matrix must answer just as the first read did.
    leaf_is({&grand, &middle, &leaf}, "read again");
    grand.transform().set_local_position({1, 2, 3});
    leaf_is({&grand, &middle, &leaf}, "the top moved");
    middle.transform().set_local_scale({2, 2, 2});
    leaf_is({&grand, &middle, &leaf}, "the middle scaled");
    leaf.transform().set_local_rotation(math::euler({0, 90, 0}));
    leaf_is({&grand, &middle, &leaf}, "the leaf turned");
    // The local values stay, so only the chain above differs. The leaf was not touched itself, yet
    // its kept pose must go stale too.
    middle.transform().set_parent(&other.transform(), false);
    leaf_is({&other, &middle, &leaf}, "the middle moved to another parent");
    // No longer above the leaf, so its move must not show.
    grand.transform().set_local_position({9, 9, 9});
    leaf_is({&other, &middle, &leaf}, "the old top moved");
    other.transform().set_local_euler_angles({0, 0, 45});
    leaf_is({&other, &middle, &leaf}, "the new top turned");
    leaf.transform().set_parent(nullptr, false);
    // Nothing above is left, so the position is the local one unchanged.
    leaf_is({&leaf}, "the leaf made a root");
}

TEST(TransformFind, FindSeesActiveObjectsInHierarchyOrderAndFindPathSeesAll) {
    World world;
    GameObject& a = world.create_object("A");
    GameObject& deep = world.create_object("X", &world.create_object("Inner", &a));
    GameObject& second = world.create_object("X");
    GameObject& hidden = world.create_object("Hidden", &a);
    hidden.set_active(false);
    GameObject& under_hidden = world.create_object("Y", &hidden);

    EXPECT_EQ(world.find("X"), &deep) << "depth first: A's subtree comes before the next root";
    deep.set_active(false);
    // With the nested X inactive, the search goes on to the root of the same name.
    EXPECT_EQ(world.find("X"), &second);
    EXPECT_EQ(world.find("Hidden"), nullptr);
    EXPECT_EQ(world.find("Y"), nullptr) << "active in the scene needs the parents active";

    // Found although it was deactivated above: a path names an object whatever its state.
    EXPECT_EQ(world.find_path("/A/Inner/X"), &deep);
    EXPECT_EQ(world.find_path("/X"), &second);
    EXPECT_EQ(world.find_path("/A/Hidden/Y"), &under_hidden);
    EXPECT_EQ(world.find_path("/A/Nope"), nullptr);
    // A path starts with a slash; a bare name finds nothing, even for a root.
    EXPECT_EQ(world.find_path("A"), nullptr);
    EXPECT_EQ(under_hidden.path(), "/A/Hidden/Y");
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// A tree being built from a file is not in a scene yet: it has no root list to move a child to.
TEST(OffWorldHierarchy, MakingAChildARootIsRefusedAndTheChildStays) {
    auto parent = std::make_shared<GameObject>("Parent");
    // The child is handed over as a temporary, so the tree is its only owner. Unlinking it before
    // the refusal would destroy it.
    parent->adopt(std::make_shared<GameObject>("Child"));
    GameObject& child = parent->child(0);
    EXPECT_THROW(child.set_parent(nullptr), EngineError);
    // Fatal, because the next check reads child 0 and needs it to be there.
    ASSERT_EQ(parent->child_count(), 1u);
    EXPECT_EQ(&parent->child(0), &child);
    EXPECT_EQ(child.parent(), parent.get());
}

// A set that leaves the value as it was, to the bit, is no change: a clip holding a pose on an
// object the physics reads must not count as moving it. Anything else is one change.
TEST(TransformWatch, OnlyASetThatChangesTheValueIsCounted) {
    struct Case {
        const char* name;
        std::function<void(Transform&)> set;
        bool counted;
        bool moves; // -0 and 0 are one place
    };
    const std::vector<Case> cases = {
        {"local position as it is",
         [](Transform& t) {
             t.set_local_position({0, 2, 3});
         },
         false, false},
        {"local position moved",
         [](Transform& t) {
             t.set_local_position({0, 2, 3.5f});
         },
         true, true},
        {"local position's zero made negative",
         [](Transform& t) {
             // Equal by ==, but the sign bit differs, so it counts as a write although the world
             // matrix compares equal before and after.
             t.set_local_position({-0.0f, 2, 3});
         },
         true, false},
        {"local rotation as it is", [](Transform& t) { t.set_local_rotation(t.local_rotation()); }, false,
         false},
        {"local rotation turned",
         [](Transform& t) {
             t.rotate({0, 10, 0});
         },
         true, true},
        {"local scale as it is",
         [](Transform& t) {
             t.set_local_scale({2, 2, 2});
         },
         false, false},
        {"local scale changed",
         [](Transform& t) {
             t.set_local_scale({2, 3, 2});
         },
         true, true},
        {"world position as it is",
         [](Transform& t) {
             // The object is a root, so its world position is its local one, and a world set of
             // the same numbers leaves the bits as they were.
             t.set_position({0, 2, 3});
         },
         false, false},
        {"world rotation as it is", [](Transform& t) { t.set_rotation(math::euler(Vec3(0, 30, 0))); }, false,
         false},
        {"world position moved",
         [](Transform& t) {
             t.translate({0, 1, 0});
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Transform& t = world.create_object("Watched").transform();
        // The cases marked "as it is" set these same numbers again; a change here needs the same
        // change there.
        t.set_local_position({0, 2, 3});
        t.set_rotation(math::euler(Vec3(0, 30, 0))); // kept normalised, as a world set keeps it
        t.set_local_scale({2, 2, 2});
        // Watched only after its pose is set, so the set-up is not counted.
        t.watch();
        // This read also makes the transform work out its matrix before the set, so a kept one
        // that was not renewed would show in the last check.
        const glm::mat4 before = t.world_matrix();
        // The count is static, shared by all transforms and carried on from case to case, so only
        // the difference means anything.
        const std::uint64_t writes = Transform::watched_writes();
        c.set(t);
        EXPECT_EQ(Transform::watched_writes() - writes, c.counted ? 1u : 0u);
        EXPECT_EQ(t.world_matrix() != before, c.moves) << "the world matrix follows every change";
    }
}

} // namespace
} // namespace engine
