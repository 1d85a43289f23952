#include "app/Program.h"
#include "app/program/LargeHeapPages.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Before the arguments are even copied: the heap's large step must come ahead of its first growth.
    // Where it cannot be had the program runs as it would anyway, so what it did needs no word here.
    (void)app::prefer_large_heap_pages();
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
