/*
 * Keeps a bounded queue of recent lines in which the last unread_ entries are those not yet taken,
 * so reading the log does not remove anything from it.
 */
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

Log::Log(std::size_t kept_lines) : kept_lines_(std::max<std::size_t>(kept_lines, 1)) {}

void Log::write(const std::string& line) {
    if (lines_.size() == kept_lines_) {
        lines_.pop_front();
        // The line just dropped was itself unread. With 2 kept lines, a third write leaves unread_
        // at 2 and unread_dropped_ at 1; unread_ thus never exceeds the queue length, which
        // take_unread relies on.
        if (unread_ == kept_lines_) {
            --unread_;
            ++unread_dropped_;
        }
    }
    lines_.push_back(line);
    ++unread_;
    if (echo_) echo_(line);
}

bool Log::write_once(const std::string& line) {
    if (said_once_.count(line) != 0) return false;
    if (said_once_.size() < max_once_lines) said_once_.insert(line);
    write(line);
    return true;
}

std::vector<std::string> Log::take_unread() {
    std::vector<std::string> out;
    out.reserve(unread_ + 1);
    if (unread_dropped_ > 0) out.push_back(std::to_string(unread_dropped_) + " earlier lines were not kept");
    out.insert(out.end(), lines_.end() - static_cast<long>(unread_), lines_.end());
    unread_ = 0;
    unread_dropped_ = 0;
    return out;
}

bool Log::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

} // namespace engine
