/*
 * Hands out equal blocks from growing slabs. allocate() first reuses the block given back last and
 * only then cuts a new one from the newest slab; release() links a block into the free list, and
 * memory returns to the system only in the destructor.
 */
#include "engine/core/BlockPool.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::size_t kLargestSlab = 16384;

// A block must hold at least a pointer, for the free list's link, and is rounded up to the
// alignment: 20 bytes become 32.
std::size_t aligned(std::size_t size) {
    return (std::max(size, sizeof(void*)) + BlockPool::alignment - 1) / BlockPool::alignment *
           BlockPool::alignment;
}

} // namespace

BlockPool::BlockPool(std::size_t block_size, std::size_t first_slab)
    : size_(aligned(block_size)), first_slab_(std::max<std::size_t>(first_slab, 1)) {}

BlockPool::~BlockPool() {
    for (const Slab& s : slabs_)
        ::operator delete(s.memory, std::align_val_t(alignment));
}

void* BlockPool::allocate() {
    if (free_) {
        void* block = free_;
        free_ = *static_cast<void**>(block);
        ++in_use_;
        return block;
    }
    if (slabs_.empty() || next_ == slabs_.back().blocks) {
        // From a first slab of 256 the sizes run 256, 512, 1024 and so on up to 16384, or stay at
        // the first size if that is larger.
        const std::size_t blocks =
            slabs_.empty() ? first_slab_
                           : std::min(2 * slabs_.back().blocks, std::max(kLargestSlab, first_slab_));
        slabs_.reserve(slabs_.size() + 1); // so that the push below cannot lose the new slab
        auto* memory =
            static_cast<unsigned char*>(::operator new(blocks* size_, std::align_val_t(alignment)));
        slabs_.push_back({memory, blocks});
        next_ = 0;
    }
    ++in_use_;
    return slabs_.back().memory + size_ * next_++;
}

// The link overwrites the block's first bytes, so its object must already be destroyed.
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
