#pragma once

// Where Bullet keeps the contacts between two objects (their manifolds) and the algorithm that
// tests each pair. Bullet's own pools are fixed at their making: the default 4,096 of each thread a
// free list through some 4.4 MB, touching every page before a level has loaded, and past them every
// further contact is allocated and freed by itself, which made up much of what clearing a pile of
// balls cost. These pools claim their memory a slab at a time as contacts need it and hand a freed
// contact back with one link, however many a scene made.

#include "engine/core/BlockPool.h"

#include <btBulletDynamicsCommon.h>

#include <cstddef>

namespace engine {

// Bullet's dispatcher with its manifolds and pair algorithms in the pools above. It keeps Bullet's
// bookkeeping exactly (the manifolds' order, which the contact pass reads, and their thresholds).
class ContactDispatcher : public btCollisionDispatcher {
public:
    // The configuration's own pools are left unused; it can be made with the smallest.
    explicit ContactDispatcher(btDefaultCollisionConfiguration& configuration);

    btPersistentManifold* getNewManifold(const btCollisionObject* body0,
                                         const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void* allocateCollisionAlgorithm(int size) override;
    void freeCollisionAlgorithm(void* ptr) override;

    const BlockPool& manifold_pool() const { return manifolds_; }
    const BlockPool& algorithm_pool() const { return algorithms_; }

private:
    BlockPool manifolds_;
    BlockPool algorithms_;
    // Algorithms larger than the configuration said any would be (none of Bullet's own); allocated
    // by themselves, and looked for among the pool's slabs only while any are out.
    std::size_t oversized_ = 0;
};

} // namespace engine
