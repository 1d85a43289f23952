#pragma once

#include <fstream>
#include <malloc.h>
#include <string>

namespace bench {

// The process's peak resident set since the last reset_peak(), in kilobytes.
inline double peak_kb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// So that each benchmark reports its own peak rather than the largest run before it: the heap the
// previous one freed is handed back first, or it would still count as resident.
inline void reset_peak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace bench
