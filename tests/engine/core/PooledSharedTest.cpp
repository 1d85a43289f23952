#include "engine/core/PooledShared.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Objects and components are freed into pools and their memory handed to the next ones made: a
// handle to one that went must read empty however many are made after it, never as a newcomer.
TEST(PooledShared, HandlesToWhatWentStayEmptyWhileTheirMemoryIsMadeAgain) {
    World world;
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Transform>> transforms;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i) {
            GameObject& o = world.create_object("Ball");
            objects.push_back(o.ref());
            transforms.push_back(ref_to(&o.transform()));
        }
        world.clear_scene();
    }
    for (int i = 0; i < 300; ++i)
        world.create_object("Newcomer");
    for (const auto& r : objects)
        ASSERT_TRUE(r.empty());
    for (const auto& r : transforms)
        ASSERT_EQ(r.try_get(), nullptr);
    EXPECT_EQ(world.roots().size(), 300u);
}

TEST(PooledShared, MakesItsObjectWithItsArgumentsAndFreesItOnceTheLastOwnerGoes) {
    struct Counted {
        int value;
        int* alive;
        Counted(int v, int* count) : value(v), alive(count) { ++*alive; }
        ~Counted() { --*alive; }
    };
    int alive = 0;
    {
        auto a = make_pooled_shared<Counted>(7, &alive);
        std::weak_ptr<Counted> watch = a;
        {
            auto b = a;
            EXPECT_EQ(b->value, 7);
        }
        EXPECT_EQ(alive, 1);
        a.reset();
        EXPECT_EQ(alive, 0);
        EXPECT_TRUE(watch.expired());
    }
    EXPECT_EQ(alive, 0);
}

} // namespace
} // namespace engine
