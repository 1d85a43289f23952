#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// A scenario line the runner cannot carry out; the runner reports it with the line number.
class ScenarioError : public std::runtime_error {
public:
    explicit ScenarioError(const std::string& what) : std::runtime_error(what) {}
};

struct ScriptToken {
    std::string text;    // without the quotes of a quoted text
    bool quoted = false; // "a text", which never reads as a number, true/false or a command
    std::size_t end = 0; // offset just past the token in its line
};

// Splits a scenario line at blanks; "a quoted text" is one token and may hold blanks. A quote ends
// at the next quote; there are no escapes, so what a script writes is what "print" shows.
std::vector<ScriptToken> tokenize_script_line(const std::string& line);

} // namespace app
