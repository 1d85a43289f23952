#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace engine::detail {

// Builds the document of a well-formed text straight from its characters, several times faster than
// the checked reader, which keeps where it is for its messages. It takes only what that reader
// takes, to the same values (integers stay integers, a repeated key keeps its last value); at the
// first thing it does not take (a fault, nesting too deep, a number out of range) it
// returns false, and the caller reads the text the checked way for the result or the message.
bool quick_parse_json(std::string_view text, nlohmann::json& out);

} // namespace engine::detail
