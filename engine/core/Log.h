#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The engine log: every line is kept, so tests and the scenario runner can read what the game said,
// and optionally echoed to a sink (the terminal when playing).
class Log {
public:
    void write(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    // Lines written since the previous call; the scenario runner's "print log" reads through this.
    std::vector<std::string> take_unread();
    bool contains(const std::string& line) const;
    void set_echo(std::function<void(const std::string&)> sink) { echo_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::size_t unread_from_ = 0;
    std::function<void(const std::string&)> echo_;
};

} // namespace engine
