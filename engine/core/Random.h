#pragma once

#include <cstdint>

namespace engine {

// A seeded generator with its own distributions, so a seed gives the same game on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    // Integer in [min, max_exclusive); returns min when the range is empty.
    int range(int min, int max_exclusive);
    // Float in [min, max_inclusive].
    float range(float min, float max_inclusive);
    // Float in [0, 1].
    float value();

private:
    std::uint64_t next();
    std::uint64_t state_[4] = {};
};

} // namespace engine
