#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

void Log::write(const std::string& line) {
    lines_.push_back(line);
    if (echo_) echo_(line);
}

std::vector<std::string> Log::take_unread() {
    std::vector<std::string> out(lines_.begin() + static_cast<long>(unread_from_), lines_.end());
    unread_from_ = lines_.size();
    return out;
}

bool Log::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

} // namespace engine
