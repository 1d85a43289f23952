#include "app/program/LargeHeapPages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace app {
namespace {

struct Mapping {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    std::string name;     // "[heap]" for the program's break
    std::string vm_flags; // "hg" among them: advised for huge pages
};

// The mapping of this process that holds `address`, as the kernel lists it; empty where there is none
// (or no such listing).
Mapping mapping_holding(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    Mapping found;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        const auto dash = first.find('-');
        if (dash != std::string::npos && first.find(':') == std::string::npos) {
            if (inside) break; // the held address's entry has ended
            const std::uintptr_t begin = std::stoull(first.substr(0, dash), nullptr, 16);
            const std::uintptr_t end = std::stoull(first.substr(dash + 1), nullptr, 16);
            inside = begin <= at && at < end;
            if (!inside) continue;
            found.begin = begin;
            found.end = end;
            std::string skip;
            fields >> skip >> skip >> skip >> skip >> found.name;
        } else if (inside && first == "VmFlags:") {
            found.vm_flags = line.substr(first.size());
        }
    }
    return found;
}

bool has_flag(const std::string& vm_flags, const std::string& flag) {
    std::istringstream words(vm_flags);
    for (std::string word; words >> word;)
        if (word == flag) return true;
    return false;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

TEST(LargeHeapPagesTest, AdvisesAWholeAlignedStretchOfTheHeapOrSaysWhyNot) {
    const LargeHeapPages pages = prefer_large_heap_pages();
    if (kSanitized) {
        EXPECT_FALSE(pages.applied);
        EXPECT_FALSE(pages.skipped.empty());
        return;
    }
    if (!pages.applied) {
        // Only a kernel without transparent huge pages is a reason on this build's platform.
        EXPECT_EQ(pages.skipped, "the kernel offers no transparent huge pages");
        EXPECT_EQ(pages.page_bytes, 0u);
        return;
    }
    EXPECT_TRUE(pages.skipped.empty());
    ASSERT_GT(pages.page_bytes, 0u);
    const auto begin = reinterpret_cast<std::uintptr_t>(pages.begin);
    EXPECT_EQ(begin % pages.page_bytes, 0u);
    // The step is far beyond one large page: a level's fresh heap fits in it.
    EXPECT_GE(pages.bytes, std::size_t{16} << 20);

    const Mapping heap = mapping_holding(pages.begin);
    EXPECT_EQ(heap.name, "[heap]");
    EXPECT_EQ(heap.begin, begin) << "the advice splits the heap at its start";
    EXPECT_EQ(heap.end, begin + pages.bytes);
    EXPECT_TRUE(has_flag(heap.vm_flags, "hg")) << heap.vm_flags;

    // A block of the size a parsed template reaches, which would otherwise get a mapping of its own,
    // comes from the advised heap, and the heap keeps its step once it is freed.
    // (It may start just below the advised stretch, in the heap's first, unaligned part.)
    constexpr std::size_t kBlock = std::size_t{4} << 20;
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    EXPECT_EQ(mapping_holding(block).name, "[heap]");
    EXPECT_TRUE(at + kBlock > begin && at + kBlock <= begin + pages.bytes);
    std::free(block);
    const Mapping after = mapping_holding(pages.begin);
    EXPECT_EQ(after.end, begin + pages.bytes);
    EXPECT_TRUE(has_flag(after.vm_flags, "hg"));
}

} // namespace
} // namespace app
