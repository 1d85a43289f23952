/*
 * Checks the seeded random generator: the limits of its integer and float ranges, and that a seed
 * fixes the sequence. The integer range leaves its upper bound out, while the float range can
 * return both ends. The seeds are constants, so a run draws the same values as the one before.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

TEST(RandomRange, IntegerRangeExcludesItsUpperBoundAndReachesEveryOtherValue) {
    Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));
    // An empty or reversed range gives back its first argument, and a range one wide can give only
    // that value.
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(5, 2), 5);
    EXPECT_EQ(random.range(9, 10), 9);
}

TEST(RandomRange, FloatRangeIncludesBothEnds) {
    Random random(7);
    for (int i = 0; i < 2000; ++i) {
        const float v = random.range(-10.0f, -3.99f);
        ASSERT_GE(v, -10.0f);
        ASSERT_LE(v, -3.99f);
    }
    // Seeds whose first draw is the very top and the very bottom of the generator's range, where
    // the arithmetic of scaling into [min, max] can round past an end.
    struct Case {
        std::uint64_t seed;
        float expected;
    };
    for (const Case& c : {Case{8280086, -3.99f}, Case{15115159, -10.0f}}) {
        Random edge(c.seed);
        EXPECT_EQ(edge.range(-10.0f, -3.99f), c.expected) << "seed " << c.seed;
    }
}

TEST(RandomSeed, SameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    std::vector<float> sa, sb, sc;
    for (int i = 0; i < 50; ++i) {
        sa.push_back(a.range(0.0f, 1.0f) + static_cast<float>(a.range(0, 100)));
        sb.push_back(b.range(0.0f, 1.0f) + static_cast<float>(b.range(0, 100)));
        sc.push_back(c.range(0.0f, 1.0f) + static_cast<float>(c.range(0, 100)));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);

    // After 100 draws, reseeding must take the generator back to its start, so the next 50 sums
    // match the first 50 of b.
    a.reseed(42);
    std::vector<float> again;
    for (int i = 0; i < 50; ++i)
        again.push_back(a.range(0.0f, 1.0f) + static_cast<float>(a.range(0, 100)));
    EXPECT_EQ(again, sb);
}

} // namespace
} // namespace engine
