#include "engine/physics/ContactDispatcher.h"

#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <new>

namespace engine {

namespace {

constexpr std::size_t kAlignment = 16; // what Bullet asks of its own allocations
constexpr std::size_t kFirstSlab = 256;
constexpr std::size_t kLargestSlab = 16384;

std::size_t aligned(std::size_t size) {
    return (std::max(size, sizeof(void*)) + kAlignment - 1) / kAlignment * kAlignment;
}

} // namespace

ContactPool::ContactPool(std::size_t block_size) : size_(aligned(block_size)) {}

ContactPool::~ContactPool() {
    for (const Slab& s : slabs_)
        btAlignedFree(s.memory);
}

void* ContactPool::allocate() {
    ++in_use_;
    if (free_) {
        void* block = free_;
        free_ = *static_cast<void**>(block);
        return block;
    }
    if (slabs_.empty() || next_ == slabs_.back().blocks) {
        const std::size_t blocks =
            slabs_.empty() ? kFirstSlab : std::min(2 * slabs_.back().blocks, kLargestSlab);
        auto* memory = static_cast<unsigned char*>(btAlignedAlloc(blocks * size_, kAlignment));
        if (!memory) {
            --in_use_;
            throw std::bad_alloc();
        }
        slabs_.push_back({memory, blocks});
        next_ = 0;
    }
    return slabs_.back().memory + size_ * next_++;
}

void ContactPool::release(void* block) {
    *static_cast<void**>(block) = free_;
    free_ = block;
    --in_use_;
}

bool ContactPool::owns(const void* block) const {
    const auto* p = static_cast<const unsigned char*>(block);
    return std::any_of(slabs_.begin(), slabs_.end(),
                       [&](const Slab& s) { return p >= s.memory && p < s.memory + s.blocks * size_; });
}

std::size_t ContactPool::capacity() const {
    std::size_t blocks = 0;
    for (const Slab& s : slabs_)
        blocks += s.blocks;
    return blocks;
}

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
    auto* manifold = new (manifolds_.allocate()) btPersistentManifold(body0, body1, 0, breaking, processing);
    manifold->m_index1a = m_manifoldsPtr.size();
    m_manifoldsPtr.push_back(manifold);
    return manifold;
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
    clearManifold(manifold);
    const int index = manifold->m_index1a;
    m_manifoldsPtr.swap(index, m_manifoldsPtr.size() - 1);
    m_manifoldsPtr[index]->m_index1a = index;
    m_manifoldsPtr.pop_back();
    manifold->~btPersistentManifold();
    manifolds_.release(manifold);
}

void* ContactDispatcher::allocateCollisionAlgorithm(int size) {
    if (static_cast<std::size_t>(size) <= algorithms_.block_size()) return algorithms_.allocate();
    void* block = btAlignedAlloc(static_cast<std::size_t>(size), kAlignment);
    if (!block) throw std::bad_alloc();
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
