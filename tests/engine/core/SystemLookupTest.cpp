#include "engine/core/World.h"
#include "engine/io/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

struct Counter : System {};
struct Other : System {};
// A second base, so the system found sits at an offset from its System part.
struct Mixin {
    virtual ~Mixin() = default;
    int pad = 7;
};
struct Offset : Mixin, System {};
// Asks for a system while the world's systems are being destroyed, as a system's end may.
struct AsksOnEnd : System {
    World* world = nullptr;
    bool* saw_counter = nullptr;
    ~AsksOnEnd() override { *saw_counter = world->system<Counter>() != nullptr; }
};

TEST(SystemLookup, AnswersFollowTheSystemsAddedAndTheEndOfTheWorld) {
    bool saw_counter = true;
    {
        World world;
        EXPECT_NE(world.system<SceneManager>(), nullptr);
        EXPECT_EQ(world.system<Counter>(), nullptr);
        auto counter = std::make_unique<Counter>();
        Counter* added = counter.get();
        world.add_system(std::move(counter));
        EXPECT_EQ(world.system<Counter>(), added) << "a system added after a lookup that found none";
        EXPECT_EQ(world.system<Counter>(), added);
        EXPECT_EQ(world.system<Other>(), nullptr);
        auto offset = std::make_unique<Offset>();
        Offset* placed = offset.get();
        world.add_system(std::move(offset));
        EXPECT_EQ(world.system<Offset>(), placed);
        EXPECT_EQ(world.system<Offset>(), placed);
        EXPECT_EQ(world.system<Offset>()->pad, 7);
        // Destroyed in the reverse order: the counter, added earlier, goes after the one asking.
        auto asks = std::make_unique<AsksOnEnd>();
        asks->world = &world;
        asks->saw_counter = &saw_counter;
        world.add_system(std::move(asks));
        EXPECT_EQ(world.system<Counter>(), added);
        saw_counter = false;
    }
    EXPECT_TRUE(saw_counter) << "the counter is still there while the later system ends";
}

} // namespace
} // namespace engine
