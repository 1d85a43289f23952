#include "engine/services/Links.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace engine {

bool Links::is_safe_web_link(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) return false;
    const std::size_t host = url.find("//") + 2;
    if (host >= url.size() || url[host] == '/') return false;
    // No spaces or control characters: the opener must see one plain link.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Links::open(const std::string& url) {
    if (!is_safe_web_link(url)) {
        log_.write("link refused (not an http(s) link): " + url);
        return false;
    }
    log_.write("open link: " + url);
    if (!open_for_real_) return true;
    // posix_spawnp with an argument vector: the link is one argument, never parsed by a shell.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        log_.write("link could not be opened: no xdg-open on this machine");
        return false;
    }
    // xdg-open hands the link over and exits; reaping it keeps no zombie behind.
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
}

} // namespace engine
