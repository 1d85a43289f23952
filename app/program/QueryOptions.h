#pragma once

#include <string>
#include <vector>

namespace app {

// The browser build takes its options from the page's query string, in the command line's words:
// "?autoplay", "?autoplay=fail", "?level=2", "?store=memory", "?seed=7", "?dt=0.05", "?trace".
// Each becomes the matching argument for parse_options. What a page cannot use (a path, a window
// size, a script) is not passed on: its name lands in `ignored`, for the console.
struct QueryArguments {
    std::vector<std::string> args;
    std::vector<std::string> ignored;
};

// `query` with or without its leading '?'; names and values are %-decoded, '+' reads as a space.
QueryArguments query_arguments(const std::string& query);

} // namespace app
