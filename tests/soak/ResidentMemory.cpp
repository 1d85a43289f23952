/*
 * Gets the resident size by reading the second number in /proc/self/statm, a count of pages, and
 * multiplying it by the page size.
 */
#include "tests/soak/ResidentMemory.h"

#include <fstream>

#include <unistd.h>

namespace soak {

std::size_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t total_pages = 0, resident_pages = 0;
    if (!(statm >> total_pages >> resident_pages)) return 0;
    return resident_pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace soak
