#pragma once

#include <cstdint>
#include <vector>

namespace soak {

// The soak's own dice, apart from the game's generator: what the player does must not shift what
// the game rolls, and the same seed must give the same session on every machine.
class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}

    std::uint64_t next() {
        // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, n); 0 when n is 0.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
    int between(int lo, int hi) {
        return lo + static_cast<int>(below(static_cast<std::size_t>(hi - lo + 1)));
    }
    float uniform(float lo, float hi) {
        const float unit = static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
        return lo + (hi - lo) * unit;
    }
    bool chance(float p) { return uniform(0.0f, 1.0f) < p; }
    // An index drawn with the given weights.
    std::size_t weighted(const std::vector<int>& weights);

private:
    std::uint64_t state_;
};

} // namespace soak
