#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace engine {

class Log;

// Opens external links (store pages, privacy pages) in the desktop's browser. Only http(s) links
// are opened, through the opener program with an argument vector, never a shell string. Every
// request is logged; headless runs only log.
class Links {
public:
    Links(Log& log, bool open_for_real, std::string opener = "xdg-open")
        : log_(log), open_for_real_(open_for_real), opener_(std::move(opener)) {}
    ~Links();
    Links(const Links&) = delete;
    Links& operator=(const Links&) = delete;

    // True when the link was accepted (handed to the opener, or logged headless). Never waits for
    // the opener: some stay until the browser they started is closed.
    bool open(const std::string& url);
    static bool is_safe_web_link(const std::string& url);

    // Openers started and not yet seen to exit.
    std::size_t running() const { return openers_.size(); }
    // Collects the openers that have exited, so none is left behind as a zombie; never blocks.
    void reap();

private:
    Log& log_;
    bool open_for_real_;
    std::string opener_;
    std::vector<pid_t> openers_;
};

} // namespace engine
