#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

// The engine log. Every line goes through to the echo sink (the terminal when playing) as it is
// written; only the most recent lines are kept, for tests, the scenario runner and the window, so a
// long session that loads scene after scene does not grow without end.
class Log {
public:
    static constexpr std::size_t default_kept_lines = 2000;

    explicit Log(std::size_t kept_lines = default_kept_lines);

    void write(const std::string& line);
    // Writes `line` only the first time this session: a fault met on every read is told once.
    // Returns whether it was written.
    bool write_once(const std::string& line);
    // The kept lines, oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    // Lines written since the previous call; the scenario runner's "print log" reads through this.
    // When more were written than are kept, the first line says how many were not kept.
    std::vector<std::string> take_unread();
    bool contains(const std::string& line) const;
    void set_echo(std::function<void(const std::string&)> sink) { echo_ = std::move(sink); }

private:
    // Past this many distinct once-lines they are written every time: a flood of different faults
    // is better seen than silenced.
    static constexpr std::size_t max_once_lines = 4096;

    std::size_t kept_lines_;
    std::deque<std::string> lines_;
    std::size_t unread_ = 0;         // the newest kept lines not yet taken
    std::size_t unread_dropped_ = 0; // unread lines that fell out of the kept ones
    std::unordered_set<std::string> said_once_;
    std::function<void(const std::string&)> echo_;
};

} // namespace engine
