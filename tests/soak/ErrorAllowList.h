#pragma once

#include <string>

namespace soak {

// Whether an engine log error is one that random play is bound to cause and the game answers
// soundly (refused, logged, play goes on). Every other error fails the soak.
bool error_expected(const std::string& line);

} // namespace soak
