#include "engine/core/KeptComponent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class Marker : public Behaviour {
public:
    static void describe(ClassBuilder<Marker>&) {}
};

class KeptComponentTest : public testing::Test {
protected:
    KeptComponentTest() { world.registry().add<Marker>("Marker"); }
    World world;
    KeptComponent<Marker> kept;
};

TEST_F(KeptComponentTest, AnswersAsALookupWouldForTheObjectAskedAbout) {
    GameObject& first = world.create_object("First");
    GameObject& second = world.create_object("Second");
    EXPECT_EQ(kept.get(first), nullptr);
    Marker* added = first.add_component<Marker>(); // a missing one is looked for again
    EXPECT_EQ(kept.get(first), added);
    EXPECT_EQ(kept.get(first), added);
    EXPECT_EQ(kept.get(second), nullptr); // another object: its own answer
    Marker* other = second.add_component<Marker>();
    EXPECT_EQ(kept.get(second), other);
    EXPECT_EQ(kept.get(first), added);
    EXPECT_THROW(KeptComponent<Marker>().require(world.create_object("Bare")), EngineError);
}

TEST_F(KeptComponentTest, AKeptComponentOfADestroyedObjectIsNotHandedOut) {
    GameObject& gone = world.create_object("Gone");
    gone.add_component<Marker>();
    ASSERT_NE(kept.get(gone), nullptr);
    world.destroy(gone);
    world.step(0.02f);
    // Whatever object now stands at that address, the kept handle is empty and it is looked up anew.
    GameObject& fresh = world.create_object("Fresh");
    EXPECT_EQ(kept.get(fresh), fresh.get_component<Marker>());
}

} // namespace
} // namespace engine
