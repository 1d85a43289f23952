#pragma once

// Memory for many things of one size that come and go together: scene objects and their
// components, the physics world's contacts and its records of colliders and bodies. Freeing a pile
// of them one by one through the system's allocator was most of what clearing a scene of many balls
// cost. Everything here belongs to the one thread the game runs on.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// Blocks of one size, from slabs that double as they are claimed; nothing is touched before it is
// handed out, and a block given back is one link. The slabs stay until the pool goes: a scene that
// once needed them likely will again, as Bullet's own pools keep all theirs.
class BlockPool {
public:
    static constexpr std::size_t alignment = 16; // what Bullet asks of its own allocations

    explicit BlockPool(std::size_t block_size, std::size_t first_slab = 256);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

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
    std::size_t first_slab_;
    std::vector<Slab> slabs_;
    std::size_t next_ = 0; // the first block of the newest slab never handed out
    void* free_ = nullptr; // blocks given back, each holding the next one's address
    std::size_t in_use_ = 0;
};

// Deletes what a BlockPool made: `PoolPtr<T>` owns a T in a pool that outlives it.
template <class T> struct PoolDelete {
    BlockPool* pool = nullptr;
    void operator()(T* p) const {
        p->~T();
        pool->release(p);
    }
};
template <class T> using PoolPtr = std::unique_ptr<T, PoolDelete<T>>;

template <class T, class... Args> PoolPtr<T> make_pooled(BlockPool& pool, Args&&... args) {
    static_assert(alignof(T) <= BlockPool::alignment);
    void* block = pool.allocate();
    try {
        return PoolPtr<T>(new (block) T(std::forward<Args>(args)...), PoolDelete<T>{&pool});
    } catch (...) {
        pool.release(block);
        throw;
    }
}

} // namespace engine
