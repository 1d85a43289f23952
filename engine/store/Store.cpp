/*
 * Computes the sum behind add_int, held to its bounds.
 */
#include "engine/store/Store.h"

#include "engine/core/Error.h"

#include <algorithm>

namespace engine {

std::int32_t Store::added(std::int32_t value, std::int32_t delta, std::int32_t low, std::int32_t high) {
    if (low > high)
        throw EngineError("Store::add_int: the lowest value " + std::to_string(low) +
                          " is above the highest " + std::to_string(high));
    // Summing in 64 bits avoids overflow: 2147483647 plus 1 with that same high stays 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{value} + delta, low, high));
}

} // namespace engine
