#pragma once

#include <cstddef>
#include <string>

namespace app {

// What asking for large heap pages did: the stretch of the heap the kernel was asked to back with
// large pages, or why nothing was asked.
struct LargeHeapPages {
    bool applied = false;
    std::size_t page_bytes = 0;  // the kernel's large page, when it has them
    const void* begin = nullptr; // the advised stretch of the heap, page-aligned
    std::size_t bytes = 0;
    std::size_t held_head_bytes = 0; // the heap's part below `begin`, held unused (see the source)
    std::string skipped;             // why not, when not applied
};

// Starting a level touches some ten megabytes of fresh heap (the parsed templates and the objects
// built from them), one small page at a time: thousands of page faults, a good share of a level's
// start. Called first thing in main, this has the allocator grow its heap in one large step that the
// kernel is asked to back with large pages, and keeps mid-sized blocks in that heap rather than in
// mappings of their own. It changes no allocation the program sees, only where the memory comes from.
// Where that cannot be done (no transparent huge pages, another C library, the browser, a sanitizer's
// allocator) it does nothing and says why. Call it once, before the program allocates much.
LargeHeapPages prefer_large_heap_pages();

} // namespace app
