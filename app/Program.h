#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// What follows the run: main() exits, so the game's world need not be taken apart; a caller that
// goes on (a test) gets everything back.
enum class AfterRun { Continue, ProcessExits };

// The whole executable behind main(): reads the options and runs the checker, a scenario or the
// headless game. Returns the exit code: 0 success, 1 a failed run or check, 2 a bad command line.
int run_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                AfterRun after = AfterRun::Continue);

} // namespace app
