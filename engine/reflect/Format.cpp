/*
 * Turns numbers into text and back. Writing uses std::to_chars and reading std::from_chars, so the
 * locale plays no part. The parsers succeed only if the whole text is consumed, and their output
 * counts only when they return true.
 */
#include "engine/reflect/Format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

std::string format_number(float value) {
    if (value == 0.0f) return "0"; // also folds -0
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[64];
    // Without a precision, to_chars gives the shortest form that reads back as the same float,
    // which always fits in 64 bytes. Going through double would print 0.1f as 0.10000000149011612.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string format_number(double value) {
    if (value == 0.0) return "0";
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string format_number(int value) {
    return std::to_string(value);
}

std::string format_vec(Vec3 v) {
    return format_number(v.x) + " " + format_number(v.y) + " " + format_number(v.z);
}

std::string format_color(Vec4 c) {
    return format_number(c.x) + "," + format_number(c.y) + "," + format_number(c.z) + "," +
           format_number(c.w);
}

std::string quote(const std::string& text) {
    return "\"" + text + "\"";
}

namespace {
// from_chars takes a leading '-' but not '+'; skip one '+', and never a sign after it ("+-5").
const char* after_plus(const std::string& text) {
    const char* begin = text.data();
    // The text ends in a null character, so looking past a lone "+" is fine; from_chars then gets
    // an empty range and fails.
    if (*begin == '+') {
        ++begin;
        if (*begin == '-') return nullptr;
    }
    return begin;
}
} // namespace

bool parse_int(const std::string& text, int& out) {
    if (text.empty()) return false;
    const char* begin = after_plus(text);
    if (!begin) return false;
    auto res = std::from_chars(begin, text.data() + text.size(), out);
    // Comparing the end pointer rejects "12abc", although out already holds 12 by then.
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

bool parse_float(const std::string& text, float& out) {
    if (text.empty()) return false;
    const char* begin = after_plus(text);
    if (!begin) return false;
    auto res = std::from_chars(begin, text.data() + text.size(), out);
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(out);
}

} // namespace engine
