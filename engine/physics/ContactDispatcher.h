#pragma once

// Where Bullet keeps the contacts between two objects (their manifolds) and the algorithm that
// tests each pair. Bullet's own pools are fixed at their making: the default 4,096 of each thread a
// free list through some 4.4 MB, touching every page before a level has loaded, and past them every
// further contact is allocated and freed by itself, which made up much of what clearing a pile of
// balls cost. These pools claim their memory a slab at a time as contacts need it and hand a freed
// contact back with one link, however many a scene made.

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <vector>

namespace engine {

// Blocks of one size, from slabs that double as they are claimed; nothing is touched before it is
// handed out. The slabs stay until the pool goes: a scene that once needed them likely will again,
// as Bullet's own pools keep all theirs.
class ContactPool {
public:
    explicit ContactPool(std::size_t block_size);
    ~ContactPool();
    ContactPool(const ContactPool&) = delete;
    ContactPool& operator=(const ContactPool&) = delete;

    void* allocate();
    void release(void* block);
    // Whether the block came from this pool.
    bool owns(const void* block) const;
    std::size_t block_size() const { return size_; }
    std::size_t in_use() const { return in_use_; }
    std::size_t capacity() const;

private:
    struct Slab {
        unsigned char* memory;
        std::size_t blocks;
    };
    std::size_t size_;
    std::vector<Slab> slabs_;
    std::size_t next_ = 0; // the first block of the newest slab never handed out
    void* free_ = nullptr; // blocks given back, each holding the next one's address
    std::size_t in_use_ = 0;
};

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

    const ContactPool& manifold_pool() const { return manifolds_; }
    const ContactPool& algorithm_pool() const { return algorithms_; }

private:
    ContactPool manifolds_;
    ContactPool algorithms_;
    // Algorithms larger than the configuration said any would be (none of Bullet's own); allocated
    // by themselves, and looked for among the pool's slabs only while any are out.
    std::size_t oversized_ = 0;
};

} // namespace engine
