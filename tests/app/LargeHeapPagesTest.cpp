#include "app/program/LargeHeapPages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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

// What main does first, in a process as fresh as the program's (a long-run test process has free
// blocks about that the heap's step would be served from instead). Returns the faults found, one a
// line, or nothing.
std::string faults_of_a_fresh_start() {
    std::ostringstream faults;
    const auto expect = [&faults](bool holds, const std::string& what) {
        if (!holds) faults << what << "\n";
    };
    const LargeHeapPages pages = prefer_large_heap_pages();
    if (kSanitized) {
        expect(!pages.applied && !pages.skipped.empty(), "under a sanitizer it does nothing and says why");
        return faults.str();
    }
    if (!pages.applied) {
        // Only a kernel without transparent huge pages is a reason on this build's platform.
        expect(pages.skipped == "the kernel offers no transparent huge pages", "skipped: " + pages.skipped);
        expect(pages.page_bytes == 0, "no large page size without them");
        return faults.str();
    }
    expect(pages.skipped.empty(), "applied with a reason not to: " + pages.skipped);
    if (pages.page_bytes == 0) return faults.str() + "applied without a large page size\n";
    const auto begin = reinterpret_cast<std::uintptr_t>(pages.begin);
    expect(begin % pages.page_bytes == 0, "the stretch starts off a large page's boundary");
    // The step is far beyond one large page: a level's fresh heap fits in it.
    expect(pages.bytes >= (std::size_t{16} << 20), "the step is " + std::to_string(pages.bytes) + " bytes");
    // The heap's unaligned part below the stretch is held, less than a large page of it.
    expect(pages.held_head_bytes > 0 && pages.held_head_bytes < pages.page_bytes,
           "held head of " + std::to_string(pages.held_head_bytes) + " bytes");

    const Mapping heap = mapping_holding(pages.begin);
    expect(heap.name == "[heap]", "the stretch lies in " + heap.name);
    expect(heap.begin == begin && heap.end == begin + pages.bytes,
           "the advice splits the heap at the stretch");
    expect(has_flag(heap.vm_flags, "hg"), "not advised for huge pages:" + heap.vm_flags);

    // A block of the size a parsed template reaches, which would otherwise get a mapping of its own,
    // comes from the advised stretch, and the heap keeps its step once it is freed.
    constexpr std::size_t kBlock = std::size_t{4} << 20;
    void* block = std::malloc(kBlock);
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    expect(block != nullptr && at >= begin && at + kBlock <= begin + pages.bytes,
           "the block is outside the stretch");
    std::free(block);
    const Mapping after = mapping_holding(pages.begin);
    expect(after.end == begin + pages.bytes && has_flag(after.vm_flags, "hg"), "the heap gave its step back");
    return faults.str();
}

TEST(LargeHeapPagesDeathTest, AdvisesAWholeAlignedStretchOfTheHeapOrSaysWhyNot) {
    // "threadsafe" runs the check in a newly started copy of this program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string faults = faults_of_a_fresh_start();
            std::fputs(faults.c_str(), stderr);
            std::exit(faults.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace app
