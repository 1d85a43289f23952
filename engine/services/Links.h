#pragma once

#include <string>

namespace engine {

// Opens external links (store pages, privacy pages) in the desktop's browser. Only http(s) links
// are opened, through the opener program with an argument vector, never a shell string. Every
// request is logged; headless runs only log.
class Log;

class Links {
public:
    Links(Log& log, bool open_for_real) : log_(log), open_for_real_(open_for_real) {}

    // True when the link was accepted (opened, or logged headless).
    bool open(const std::string& url);
    static bool is_safe_web_link(const std::string& url);

private:
    Log& log_;
    bool open_for_real_;
};

} // namespace engine
