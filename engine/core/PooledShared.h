#pragma once

// Scene objects and components are made and freed by the thousand together: a clear of a scene of
// balls freed five of them a ball through the system's allocator. `make_pooled_shared` makes a
// shared object (its count beside it, as make_shared does) in a pool for blocks of that size, so
// freeing is one link. The pools are never freed: a weak handle may outlive every world. Under the
// address sanitizer each object is allocated by itself, so a stale pointer is still caught there.

#include "engine/core/BlockPool.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POOLED_SHARED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POOLED_SHARED 0
#endif
#endif
#ifndef ENGINE_POOLED_SHARED
#define ENGINE_POOLED_SHARED 1
#endif

namespace engine {

namespace pooled_detail {

// The pool for blocks of `Size` bytes, made on first use and kept for the rest of the process.
template <std::size_t Size> BlockPool& pool() {
    static BlockPool* kept = new BlockPool(Size, 16); // NOLINT(cppcoreguidelines-owning-memory)
    return *kept;
}

template <class T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U> Allocator(const Allocator<U>&) noexcept {} // NOLINT(google-explicit-constructor)
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= BlockPool::alignment);
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(pool<sizeof(T)>().allocate());
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        pool<sizeof(T)>().release(p);
    }
    template <class U> bool operator==(const Allocator<U>&) const noexcept { return true; }
};

} // namespace pooled_detail

template <class T, class... Args> std::shared_ptr<T> make_pooled_shared(Args&&... args) {
#if ENGINE_POOLED_SHARED
    return std::allocate_shared<T>(pooled_detail::Allocator<T>(), std::forward<Args>(args)...);
#else
    return std::make_shared<T>(std::forward<Args>(args)...);
#endif
}

} // namespace engine
