/*
 * Converts JSON numbers to int or float, giving nullopt for a wrong type or a value out of range
 * instead of a wrapped or undefined cast.
 */
#include "engine/core/JsonNumbers.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

std::optional<int> json_int(const nlohmann::json& j) {
    // Unsigned values go first: is_number_integer accepts them too, and 18446744073709551615 read
    // as int64 would become -1 and pass.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    if (!j.is_number_integer()) return std::nullopt;
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<float> json_float(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    const double v = j.get<double>();
    // Written as a negated range test so that nan, which fails both comparisons, is refused too.
    if (!(v >= -std::numeric_limits<float>::max() && v <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(v);
}

} // namespace engine
