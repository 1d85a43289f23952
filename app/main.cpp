/*
 * Passes the arguments after the program's name to run_program() and returns its result.
 */
#include "app/Program.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::run_program(args, std::cout, std::cerr);
}
