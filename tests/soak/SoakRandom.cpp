/*
 * Draws a weighted index by rolling below the weights' sum and subtracting each weight passed:
 * with {2, 0, 3}, a roll of 2 passes indices 0 and 1 and returns 2.
 */
#include "tests/soak/SoakRandom.h"

#include <numeric>

namespace soak {

std::size_t SoakRandom::weighted(const std::vector<int>& weights) {
    const int total = std::accumulate(weights.begin(), weights.end(), 0);
    if (total <= 0) return 0;
    int roll = static_cast<int>(below(static_cast<std::size_t>(total)));
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (roll < weights[i]) return i;
        roll -= weights[i];
    }
    return weights.size() - 1;
}

} // namespace soak
