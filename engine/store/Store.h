#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Everything the game remembers between runs (coins, stars, unlocks) is a named 32-bit integer.
// Keys are case-sensitive and a key that was never set reads 0, so a first run needs no setup.
class Store {
public:
    virtual ~Store() = default;

    virtual std::int32_t get_int(const std::string& key) const = 0;
    virtual void set_int(const std::string& key, std::int32_t value) = 0;
    virtual void clear() = 0;
    // Sorted by byte order, so diagnostics and scenario output stay the same from run to run.
    virtual std::vector<std::string> keys() const = 0;
};

} // namespace engine
