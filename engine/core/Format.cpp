/*
 * Turns numbers, vectors and colors into text and reads whole numbers back from text.
 * format_number settles zero, nan and the infinities itself and hands other floating-point values
 * to shortest; parse_float strips a plus sign and hands the rest to read_float. Those two helpers
 * exist in two forms, picked by the library's feature macro: one on to_chars and from_chars, one
 * on the portable functions built from snprintf and strtod. No state is kept between calls.
 */
#include "engine/core/Format.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

namespace portable {

namespace {

// `out` is written only on success, so a refused text leaves the caller's value as it was.
template <class F> bool read_whole(const std::string& text, F& out) {
    // strtod runs in the C locale here, the only one the game sets.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+') return false;
    const std::size_t sign = text[0] == '-' ? 1 : 0;
    // strtod would read "0x10" as 16, so the hex prefix is refused, also behind a minus sign.
    if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        return false;
    char* stop = nullptr;
    // strtod sets errno on a range error but does not clear it on success; an old ERANGE could
    // fail a good number below.
    errno = 0;
    F value{};
    if constexpr (std::is_same_v<F, float>)
        value = std::strtof(text.c_str(), &stop);
    else
        value = std::strtod(text.c_str(), &stop);
    if (stop != text.c_str() + text.size()) return false;
    // Out of range is overflow or an underflow to zero; a tiny (subnormal) number still reads.
    if (errno == ERANGE && (std::isinf(value) || value == F{0})) return false;
    out = value;
    return true;
}

// The fewest significant digits that read back exactly, found by trying each precision in turn.
template <class F> std::string fewest_digits(F value) {
    // 9 digits for float and 17 for double bring back any finite value, so the last try after the
    // loop needs no check.
    constexpr int most = std::numeric_limits<F>::max_digits10;
    char buf[64];
    for (int digits = 1; digits < most; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        F back{};
        // Read back as F: "0.1" matches 0.1f at one digit, though 0.1 as a double is a different
        // number.
        if (read_whole(std::string(buf), back) && back == value) return buf;
    }
    std::snprintf(buf, sizeof buf, "%.*g", most, static_cast<double>(value));
    return buf;
}

} // namespace

std::string shortest_text(float value) {
    return fewest_digits(value);
}
std::string shortest_text(double value) {
    return fewest_digits(value);
}
bool read_number(const std::string& text, float& out) {
    return read_whole(text, out);
}
bool read_number(const std::string& text, double& out) {
    return read_whole(text, out);
}

} // namespace portable

namespace {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <class F> std::string shortest(F value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminator; res.ptr marks the end of the text.
    return std::string(buf, res.ptr);
}
bool read_float(const char* begin, const char* end, float& out) {
    const auto res = std::from_chars(begin, end, out);
    return res.ec == std::errc() && res.ptr == end;
}
#else
template <class F> std::string shortest(F value) {
    return portable::shortest_text(value);
}
bool read_float(const char* begin, const char* end, float& out) {
    // The copy gives strtof the terminated string it needs.
    return portable::read_number(std::string(begin, end), out);
}
#endif

} // namespace

std::string format_number(float value) {
    if (value == 0.0f) return "0"; // also folds -0
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return shortest(value);
}

std::string format_number(double value) {
    if (value == 0.0) return "0";
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return shortest(value);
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
    // A lone "+" moves on to the terminator, leaving an empty range that the number readers
    // refuse.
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
    // Rely on `out` only after true: for "12x" from_chars stores 12 before the end check refuses
    // the text.
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

bool parse_float(const std::string& text, float& out) {
    if (text.empty()) return false;
    const char* begin = after_plus(text);
    if (!begin) return false;
    // "inf" and "nan" can be read as floats, so isfinite turns them away here.
    return read_float(begin, text.data() + text.size(), out) && std::isfinite(out);
}

} // namespace engine
