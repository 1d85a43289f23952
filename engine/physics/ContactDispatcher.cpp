/*
 * Serves Bullet's requests for manifolds and pair algorithms from block pools. A new manifold is
 * appended to the dispatcher's list and remembers its index, so a release finds it without a
 * search. Algorithms too large for a pool block come from Bullet's aligned allocator and are
 * counted, and freeing sends a block back the way it came.
 */
#include "engine/physics/ContactDispatcher.h"

#include <LinearMath/btPoolAllocator.h>

#include <new>

namespace engine {

ContactDispatcher::ContactDispatcher(btDefaultCollisionConfiguration& configuration)
    : btCollisionDispatcher(&configuration), manifolds_(sizeof(btPersistentManifold)),
      algorithms_(static_cast<std::size_t>(configuration.getCollisionAlgorithmPool()->getElementSize())) {}

// As Bullet's own: the thresholds from both objects, and the manifold's place in the list its
// index names.
btPersistentManifold* ContactDispatcher::getNewManifold(const btCollisionObject* body0,
                                                        const btCollisionObject* body1) {
    const btScalar breaking =
        (m_dispatcherFlags & CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)
            ? btMin(body0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                    body1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold))
            : gContactBreakingThreshold;
    const btScalar processing =
        btMin(body0->getContactProcessingThreshold(), body1->getContactProcessingThreshold());
    // The pool gives raw memory only, so the manifold is constructed in place here and
    // releaseManifold calls its destructor by hand.
    auto* manifold = new (manifolds_.allocate()) btPersistentManifold(body0, body1, 0, breaking, processing);
    manifold->m_index1a = m_manifoldsPtr.size();
    m_manifoldsPtr.push_back(manifold);
    return manifold;
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
    clearManifold(manifold);
    const int index = manifold->m_index1a;
    // The last manifold fills the gap, so its stored index must follow: releasing index 1 of 4
    // moves the one at 3 to 1.
    m_manifoldsPtr.swap(index, m_manifoldsPtr.size() - 1);
    m_manifoldsPtr[index]->m_index1a = index;
    m_manifoldsPtr.pop_back();
    manifold->~btPersistentManifold();
    manifolds_.release(manifold);
}

void* ContactDispatcher::allocateCollisionAlgorithm(int size) {
    if (static_cast<std::size_t>(size) <= algorithms_.block_size()) return algorithms_.allocate();
    void* block = btAlignedAlloc(static_cast<std::size_t>(size), BlockPool::alignment);
    if (!block) throw std::bad_alloc();
    // Counted only once the allocation has succeeded, so a throw leaves the count right.
    ++oversized_;
    return block;
}

void ContactDispatcher::freeCollisionAlgorithm(void* ptr) {
    if (!ptr) return;
    if (oversized_ > 0 && !algorithms_.owns(ptr)) {
        --oversized_;
        btAlignedFree(ptr);
        return;
    }
    algorithms_.release(ptr);
}

} // namespace engine
