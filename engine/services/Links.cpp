#include "engine/services/Links.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <sys/wait.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
extern char** environ;
#endif

namespace engine {

Links::~Links() {
    // An opener still running is left to finish on its own; the system adopts it once we exit.
    reap();
}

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

void Links::reap() {
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // 0: still running. Anything else (it exited, or it is not ours to wait for) ends the watch.
        return done != 0;
    });
}

bool Links::open(const std::string& url) {
    reap();
    if (!is_safe_web_link(url)) {
        log_.write("link refused (not an http(s) link): " + url);
        return false;
    }
    log_.write("open link: " + url);
    if (!open_for_real_) return true;
#ifdef __EMSCRIPTEN__
    // A page opens a link as a new tab; noopener keeps that page from reaching back into the game's.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
#else
    // posix_spawnp with an argument vector: the link is one argument, never parsed by a shell.
    std::string program = opener_;
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        log_.write("link could not be opened: no " + opener_ + " on this machine");
        return false;
    }
    // Waiting here would hold the frame for as long as the opener takes; it is collected later.
    openers_.push_back(pid);
    return true;
#endif
}

} // namespace engine
