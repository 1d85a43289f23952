#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace engine {

// The value as an int, when it is an integer inside int's range (4294967301 is not 5).
std::optional<int> json_int(const nlohmann::json& j);
// The value as a float, when it is a number inside float's range.
std::optional<float> json_float(const nlohmann::json& j);

} // namespace engine
