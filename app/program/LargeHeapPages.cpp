#include "app/program/LargeHeapPages.h"

// The sanitizers bring their own allocator, which the settings below would not reach.
#if defined(__SANITIZE_ADDRESS__)
#define SPORTS_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define SPORTS_OWN_ALLOCATOR 1
#endif
#endif

#if defined(__linux__) && defined(__GLIBC__) && !defined(__EMSCRIPTEN__) && !defined(SPORTS_OWN_ALLOCATOR)
#define SPORTS_LARGE_HEAP_PAGES 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#endif

namespace app {

#ifdef SPORTS_LARGE_HEAP_PAGES

namespace {

// The heap's one early step: far above what a whole game holds at once (some twenty megabytes), and
// only address space until touched.
constexpr std::size_t kHeapStep = std::size_t{32} << 20;
// Blocks below this come from the heap. It is the highest threshold the allocator would reach on its
// own as large blocks are freed; fixed from the start, the first of them land in large pages too.
constexpr std::size_t kOwnMappingFrom = std::size_t{32} << 20;

std::string read_file(const char* path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The kernel's large page when the heap may ask for them ("always" or "madvise"), else 0.
std::size_t transparent_page_bytes() {
    if (read_file("/sys/kernel/mm/transparent_hugepage/enabled").find("[never]") != std::string::npos)
        return 0;
    const std::string size = read_file("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
    char* end = nullptr;
    const unsigned long long bytes = std::strtoull(size.c_str(), &end, 10);
    const long small = sysconf(_SC_PAGESIZE);
    const bool power_of_two = bytes != 0 && (bytes & (bytes - 1)) == 0;
    if (end == size.c_str() || !power_of_two || small <= 0 || bytes <= static_cast<unsigned long long>(small))
        return 0;
    return static_cast<std::size_t>(bytes);
}

// Keeps the compiler from dropping the allocation that grows the heap.
void* volatile g_step_probe = nullptr;

} // namespace

LargeHeapPages prefer_large_heap_pages() {
    LargeHeapPages result;
    result.page_bytes = transparent_page_bytes();
    if (result.page_bytes == 0) {
        result.skipped = "the kernel offers no transparent huge pages";
        return result;
    }
    // The next growth of the heap adds kHeapStep beyond what it needs, and the heap keeps it: handed
    // back and grown again, the new part would be a fresh mapping without the advice below.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom)) == 0 ||
        mallopt(M_TOP_PAD, static_cast<int>(kHeapStep)) == 0 ||
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHeapStep)) == 0) {
        result.skipped = "the allocator refused its settings";
        return result;
    }
    // Grow the heap now, with a block larger than all its free memory together, so no free block can
    // serve it and the step lands in one mapping that can be advised at once.
    void* const break_before = sbrk(0);
    if (break_before == reinterpret_cast<void*>(-1)) {
        result.skipped = "the heap's end is unknown";
        return result;
    }
    const auto before = reinterpret_cast<std::uintptr_t>(break_before);
    g_step_probe = std::malloc(mallinfo2().fordblks + result.page_bytes);
    const auto step = reinterpret_cast<std::uintptr_t>(g_step_probe);
    std::free(g_step_probe);
    g_step_probe = nullptr;
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Only whole large pages inside the heap can be large.
    const std::uintptr_t page = result.page_bytes;
    const std::uintptr_t begin = (before + page - 1) & ~(page - 1);
    if (step == 0 || step >= begin || after <= begin) {
        result.skipped = "the heap did not grow";
        return result;
    }
    if (madvise(reinterpret_cast<void*>(begin), after - begin, MADV_HUGEPAGE) != 0) {
        result.skipped = "the kernel refused the advice";
        return result;
    }
    // The freed step begins below the first boundary, in small pages the program's first blocks would
    // fault in one by one (up to a large page's worth). One block held there for good keeps them
    // untouched, so the next block starts on the boundary; it costs address space, not memory. The
    // size is the distance itself: the block's header sits just before it, the next block's just
    // after, on the boundary.
    void* head = std::malloc(begin - step);
    if (head == reinterpret_cast<void*>(step)) {
        result.held_head_bytes = begin - step;
    } else {
        std::free(head); // served from elsewhere: nothing held, only the head's pages stay small
    }
    result.applied = true;
    result.begin = reinterpret_cast<const void*>(begin);
    result.bytes = after - begin;
    return result;
}

#else

LargeHeapPages prefer_large_heap_pages() {
    LargeHeapPages result;
    result.skipped = "this build's allocator keeps its own pages";
    return result;
}

#endif

} // namespace app
