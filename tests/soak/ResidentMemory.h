#pragma once

#include <cstddef>

namespace soak {

// The process's resident memory in bytes, or 0 where it cannot be read.
std::size_t resident_bytes();

// Whether this build runs under AddressSanitizer, whose quarantine makes resident memory grow by
// design; it checks leaks itself at exit.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

} // namespace soak
