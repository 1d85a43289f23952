#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// The whole executable behind main(): reads the options and runs the checker, a scenario or the
// headless game. Returns the exit code: 0 success, 1 a failed run or check, 2 a bad command line.
int run_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
