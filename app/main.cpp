#include "app/Program.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int code = app::run_program(args, std::cout, std::cerr, app::AfterRun::ProcessExits);
    // What a run prints is its result for a script, a test or the bot's caller: output that could not
    // be written (a full disk) is a failed run, never a silent success.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "sports_game: the output could not be written\n";
        if (code == 0) code = 1;
    }
    return code;
}
