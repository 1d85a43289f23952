#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace app {

// The scene files' own layout: two-space indents, keys in their order, and arrays of plain values
// (vectors, colours, lists of paths) kept on one line, so a file the game writes back reads and
// diffs like one written by hand.
std::string styled_json(const nlohmann::ordered_json& value);

} // namespace app
