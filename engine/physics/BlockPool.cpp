/*
 * Hands out fixed-size blocks carved from growing slabs. A released block goes on a free list
 * threaded through the blocks themselves, and allocate() takes from that list before it touches
 * unused slab space. Slabs are freed only with the pool, so no block may be used after it.
 */
#include "engine/physics/BlockPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <new>

namespace engine {

namespace {

constexpr std::size_t kFirstSlab = 256;
constexpr std::size_t kLargestSlab = 16384;

// Rounds up to a multiple of the alignment, with room for the free list's pointer: at an alignment
// of 16, 20 becomes 32.
std::size_t aligned(std::size_t size) {
    return (std::max(size, sizeof(void*)) + BlockPool::alignment - 1) / BlockPool::alignment *
           BlockPool::alignment;
}

} // namespace

BlockPool::BlockPool(std::size_t block_size) : size_(aligned(block_size)) {}

BlockPool::~BlockPool() {
    for (const Slab& s : slabs_)
        btAlignedFree(s.memory);
}

void* BlockPool::allocate() {
    ++in_use_;
    if (free_) {
        void* block = free_;
        free_ = *static_cast<void**>(block);
        return block;
    }
    if (slabs_.empty() || next_ == slabs_.back().blocks) {
        // Slabs double from 256 blocks, then 512, up to 16384.
        const std::size_t blocks =
            slabs_.empty() ? kFirstSlab : std::min(2 * slabs_.back().blocks, kLargestSlab);
        auto* memory = static_cast<unsigned char*>(btAlignedAlloc(blocks * size_, alignment));
        if (!memory) {
            --in_use_;
            throw std::bad_alloc();
        }
        slabs_.push_back({memory, blocks});
        next_ = 0;
    }
    return slabs_.back().memory + size_ * next_++;
}

// Overwrites the block's first bytes with the link, so its contents must already be finished with.
void BlockPool::release(void* block) {
    *static_cast<void**>(block) = free_;
    free_ = block;
    --in_use_;
}

bool BlockPool::owns(const void* block) const {
    const auto* p = static_cast<const unsigned char*>(block);
    return std::any_of(slabs_.begin(), slabs_.end(),
                       [&](const Slab& s) { return p >= s.memory && p < s.memory + s.blocks * size_; });
}

std::size_t BlockPool::capacity() const {
    std::size_t blocks = 0;
    for (const Slab& s : slabs_)
        blocks += s.blocks;
    return blocks;
}

} // namespace engine
