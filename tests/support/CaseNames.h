#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace support {

// A test name from any text, for parameterised cases: letters and digits stay, every run of
// anything else becomes one '_'. The case's index leads, so two cases never share a name.
inline std::string case_name(std::size_t index, const std::string& text) {
    std::string out = std::to_string(index);
    bool gap = true;
    for (const unsigned char c : text) {
        if (std::isalnum(c)) {
            if (gap) out += '_';
            out += static_cast<char>(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return out;
}

inline std::string case_name(std::size_t index, const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words)
        text += w + ' ';
    return case_name(index, text);
}

} // namespace support
