/*
 * Checks the block pool and the collision dispatcher that takes its manifolds and algorithms from
 * such pools. The pool test covers alignment, overlap, reuse and counts. The dispatcher tests hold
 * its results against those of Bullet's own dispatcher, then watch the pools' in-use counts to see
 * that whatever is handed out comes back by the right route.
 */
#include "engine/core/BlockPool.h"
#include "engine/physics/ContactDispatcher.h"

#include <LinearMath/btPoolAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace engine {
namespace {

TEST(BlockPool, HandsOutDistinctAlignedBlocksAcrossSlabsAndReusesWhatIsGivenBack) {
    // The block size must be rounded up: the smallest multiple of 16 that holds 40 bytes is 48.
    BlockPool pool(40); // not a multiple of the alignment
    EXPECT_EQ(pool.block_size() % 16, 0u);
    EXPECT_EQ(pool.capacity(), 0u) << "nothing is claimed before it is asked for";

    std::vector<void*> blocks;
    std::set<std::uintptr_t> seen;
    for (int i = 0; i < 600; ++i) { // past the first slab and the second
        blocks.push_back(pool.allocate());
        const auto at = reinterpret_cast<std::uintptr_t>(blocks.back());
        EXPECT_EQ(at % 16, 0u);
        EXPECT_TRUE(pool.owns(blocks.back()));
        // No two blocks overlap.
        auto next = seen.lower_bound(at);
        // The blocks already seen do not overlap, so comparing with the nearest above and the
        // nearest below is enough. Either may be absent, as for the first block.
        if (next != seen.end()) EXPECT_GE(*next, at + pool.block_size());
        if (next != seen.begin()) EXPECT_LE(*std::prev(next) + pool.block_size(), at);
        seen.insert(at);
    }
    EXPECT_EQ(pool.in_use(), 600u);
    EXPECT_GE(pool.capacity(), 600u);
    int outside = 0;
    EXPECT_FALSE(pool.owns(&outside));

    const std::size_t capacity = pool.capacity();
    // Three hundred blocks from the middle, leaving 300 in use. Taking 300 again must use these up
    // before the pool grows, so the capacity stays as it was.
    std::set<void*> returned(blocks.begin() + 100, blocks.begin() + 400);
    for (void* b : returned)
        pool.release(b);
    EXPECT_EQ(pool.in_use(), 300u);
    for (std::size_t i = 0; i < returned.size(); ++i)
        EXPECT_TRUE(returned.count(pool.allocate())) << "a block given back is handed out before a new one";
    EXPECT_EQ(pool.capacity(), capacity);
}

// Two spheres the dispatcher can make manifolds for.
struct Pair {
    // One shape for all three objects, which keep only a pointer to it; declared first, so it
    // outlives them.
    btSphereShape shape{0.5f};
    btCollisionObject a, b, c;
    Pair() {
        for (btCollisionObject* o : {&a, &b, &c})
            o->setCollisionShape(&shape);
        // Bullet gives a manifold the smaller threshold of its two bodies. Lowering only b's makes
        // a pair with b differ from the default, so the comparison would catch a dispatcher that
        // ignores it.
        b.setContactProcessingThreshold(0.25f);
    }
};

TEST(ContactDispatcher, KeepsBulletsManifoldListAndThresholdsAsBulletsOwnDispatcherDoes) {
    // Shared by both dispatchers and declared before them, so it is destroyed after them.
    btDefaultCollisionConfiguration configuration;
    ContactDispatcher ours(configuration);
    btCollisionDispatcher bullets(&configuration);
    Pair p;

    btPersistentManifold* mine = ours.getNewManifold(&p.a, &p.b);
    btPersistentManifold* theirs = bullets.getNewManifold(&p.a, &p.b);
    EXPECT_EQ(mine->getContactBreakingThreshold(), theirs->getContactBreakingThreshold());
    EXPECT_EQ(mine->getContactProcessingThreshold(), theirs->getContactProcessingThreshold());
    EXPECT_EQ(mine->getBody0(), &p.a);
    EXPECT_EQ(mine->getBody1(), &p.b);
    bullets.releaseManifold(theirs);

    // Releasing from the middle moves the last into its place, and each manifold's index names it.
    btPersistentManifold* second = ours.getNewManifold(&p.b, &p.c);
    btPersistentManifold* third = ours.getNewManifold(&p.a, &p.c);
    // The list is mine, second, third; removing index 1 puts third there and leaves mine at 0.
    ours.releaseManifold(second);
    ASSERT_EQ(ours.getNumManifolds(), 2);
    EXPECT_EQ(ours.getManifoldByIndexInternal(0), mine);
    EXPECT_EQ(ours.getManifoldByIndexInternal(1), third);
    for (int i = 0; i < ours.getNumManifolds(); ++i)
        EXPECT_EQ(ours.getManifoldByIndexInternal(i)->m_index1a, i);
    EXPECT_EQ(ours.manifold_pool().in_use(), 2u);
    // This moves third from index 1 to 0, so the release after it relies on the index stored in
    // third having been updated.
    ours.releaseManifold(mine);
    ours.releaseManifold(third);
    EXPECT_EQ(ours.getNumManifolds(), 0);
    EXPECT_EQ(ours.manifold_pool().in_use(), 0u);
}

TEST(ContactDispatcher, AnAlgorithmLargerThanThePoolsBlocksIsAllocatedByItselfAndFreedSo) {
    btDefaultCollisionConfiguration configuration;
    ContactDispatcher dispatcher(configuration);
    const int block = static_cast<int>(dispatcher.algorithm_pool().block_size());
    // At least the element size of Bullet's own pool, so an algorithm that fits there fits here
    // too.
    EXPECT_GE(block, configuration.getCollisionAlgorithmPool()->getElementSize());

    // Exactly a block's size still comes from the pool; 64 bytes more does not, and leaves the
    // in-use count at 1.
    void* usual = dispatcher.allocateCollisionAlgorithm(block);
    void* large = dispatcher.allocateCollisionAlgorithm(block + 64);
    EXPECT_TRUE(dispatcher.algorithm_pool().owns(usual));
    EXPECT_FALSE(dispatcher.algorithm_pool().owns(large));
    EXPECT_EQ(dispatcher.algorithm_pool().in_use(), 1u);
    dispatcher.freeCollisionAlgorithm(large); // back to the system, not into the pool
    EXPECT_EQ(dispatcher.algorithm_pool().in_use(), 1u);
    dispatcher.freeCollisionAlgorithm(usual);
    EXPECT_EQ(dispatcher.algorithm_pool().in_use(), 0u);
    // Freeing null is accepted and must not disturb the count.
    dispatcher.freeCollisionAlgorithm(nullptr);
    EXPECT_EQ(dispatcher.algorithm_pool().in_use(), 0u);
}

} // namespace
} // namespace engine
