/*
 * Parses a JSON text in one pass from p_ towards end_, recursing through values, objects and
 * arrays and filling each destination node in place. The first thing a step does not take makes it
 * return false, and that false goes up unchanged to quick_parse_json, with no message. `out` may
 * then hold half a document, so a caller has to clear it before reading the text another way.
 * Bounds are tested against end_ before a character is read, because a string_view need not end in
 * a zero.
 */
#include "engine/io/JsonQuickParse.h"

#include "engine/io/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine::detail {

namespace {

// The four characters JSON allows between tokens; std::isspace would also take form feeds and
// vertical tabs, and depends on the locale.
bool is_space(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

class QuickParser {
public:
    QuickParser(const char* begin, const char* end) : p_(begin), end_(end) {}

    // The text must hold one value and nothing more: "{} x" parses the object, then fails because
    // p_ stops short of end_.
    bool document(nlohmann::json& out) {
        skip_space();
        if (!value(out, 0)) return false;
        skip_space();
        return p_ == end_;
    }

private:
    void skip_space() {
        // Most of a written file is indentation: runs of spaces go eight at a time.
        constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;
        // A newline and twelve spaces: the newline goes singly, eight spaces in one step, the last
        // four singly. The outer loop returns to the wide test after each single step, since a
        // long run usually starts just after a newline.
        for (;;) {
            while (end_ - p_ >= 8) {
                std::uint64_t eight = 0;
                // memcpy reads from any alignment, and byte order does not matter because all
                // eight bytes of kSpaces are equal.
                std::memcpy(&eight, p_, sizeof eight);
                if (eight != kSpaces) break;
                p_ += 8;
            }
            if (p_ == end_ || !is_space(*p_)) return;
            ++p_;
        }
    }
    bool take(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool word(std::string_view w) {
        // The length is compared first, so the view made from p_ cannot reach past end_.
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w)
            return false;
        p_ += w.size();
        return true;
    }

    // `depth` counts the arrays and objects around the value.
    bool value(nlohmann::json& out, int depth) {
        // Reached by an empty text and by one that breaks off after a ':' or a ','.
        if (p_ == end_) return false;
        switch (*p_) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            std::string s;
            if (!string(s)) return false;
            out = std::move(s);
            return true;
        }
        case 't':
            // The comma expression stores the value and then yields true. What follows the word is
            // not looked at here: in "truex" the 'x' fails the caller's next test.
            return word("true") && (out = true, true);
        case 'f':
            return word("false") && (out = false, true);
        case 'n':
            return word("null") && (out = nullptr, true);
        default:
            return number(out);
        }
    }

    bool object(nlohmann::json& out, int depth) {
        // `depth` already counts this object, so with a limit of 200 the 200th level is taken and
        // the 201st refused, the same boundary the checked reader draws.
        if (depth > kMaxJsonDepth) return false;
        ++p_;
        out = nlohmann::json::object();
        auto& members = out.get_ref<nlohmann::json::object_t&>();
        skip_space();
        if (take('}')) return true;
        for (;;) {
            std::string key;
            // A comma leads back here and another key is required, so {"a": 1,} is refused.
            if (p_ == end_ || *p_ != '"' || !string(key)) return false;
            skip_space();
            if (!take(':')) return false;
            skip_space();
            // A key given twice keeps its last value, as the checked reader does.
            nlohmann::json& slot = members[std::move(key)];
            // Parsing the value writes only beneath `slot`, and map entries do not move, so the
            // reference holds through the recursion.
            if (!value(slot, depth)) return false;
            skip_space();
            if (take('}')) return true;
            if (!take(',')) return false;
            skip_space();
        }
    }

    bool array(nlohmann::json& out, int depth) {
        if (depth > kMaxJsonDepth) return false;
        ++p_;
        out = nlohmann::json::array();
        auto& items = out.get_ref<nlohmann::json::array_t&>();
        skip_space();
        if (take(']')) return true;
        // Nearly every array is a vector or a colour: one allocation, not three as it grows.
        items.reserve(4);
        for (;;) {
            // The new element is parsed in place. `items` cannot grow until value() returns, so
            // the reference stays good. In [1,] the ']' reaches number() and is refused.
            if (!value(items.emplace_back(), depth)) return false;
            skip_space();
            if (take(']')) return true;
            if (!take(',')) return false;
            skip_space();
        }
    }

    // At the opening quote; appends the text to `out`.
    bool string(std::string& out) {
        ++p_;
        for (;;) {
            const char* run = p_;
            // Plain ASCII is passed over here and copied as one run; quotes, backslashes, control
            // characters and bytes from 0x80 up stop the run for separate treatment.
            while (p_ != end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            out.append(run, p_);
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (!escape(out)) return false;
            } else if (!utf8(out)) {
                return false;
            }
        }
    }

    // Four hex digits after "\u"; -1 for anything else.
    int hex4() {
        if (end_ - p_ < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            // Each digit shifts in four bits: "00e9" gives 0xE9.
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                return -1;
        }
        return v;
    }

    // After "\u": a code point, a high surrogate taking the low one that must follow it.
    bool unicode(std::string& out) {
        long cp = hex4();
        // A low surrogate with no high one before it is no character; a negative value is hex4's
        // failure.
        if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!word("\\u")) return false;
            const long low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // Each surrogate carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        // Written as UTF-8, whose length depends on the size of the code point: 0xE9 takes two
        // bytes, C3 A9, and 0x1F600 takes four, F0 9F 98 80.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        return true;
    }

    // Starts at the backslash and leaves p_ after the whole escape, so string() can begin its next
    // run there.
    bool escape(std::string& out) {
        if (++p_ == end_) return false;
        char c = 0;
        switch (*p_) {
        case '"':
            c = '"';
            break;
        case '\\':
            c = '\\';
            break;
        case '/':
            c = '/';
            break;
        case 'b':
            c = '\b';
            break;
        case 'f':
            c = '\f';
            break;
        case 'n':
            c = '\n';
            break;
        case 'r':
            c = '\r';
            break;
        case 't':
            c = '\t';
            break;
        case 'u':
            ++p_;
            return unicode(out);
        default:
            return false;
        }
        out.push_back(c);
        ++p_;
        return true;
    }

    // One well-formed UTF-8 sequence (no overlong forms, no surrogates, nothing past U+10FFFF), as
    // the checked reader accepts.
    bool utf8(std::string& out) {
        const auto lead = static_cast<unsigned char>(*p_);
        int follow = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the first continuation byte
        // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The lead byte counts too: with two to follow, at least three bytes must remain.
        if (end_ - p_ <= follow) return false;
        for (int i = 1; i <= follow; ++i) {
            const auto c = static_cast<unsigned char>(p_[i]);
            if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
        }
        out.append(p_, p_ + follow + 1);
        p_ += follow + 1;
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: an integer stays one while it fits (unsigned
    // when it has no sign), as the checked reader keeps it.
    bool number(nlohmann::json& out) {
        const char* start = p_;
        take('-');
        if (p_ == end_ || !is_digit(*p_)) return false;
        // A leading zero stands alone: "01" stops after the '0', and the caller then fails on the
        // '1'.
        if (*p_ == '0')
            ++p_;
        else
            while (p_ != end_ && is_digit(*p_))
                ++p_;
        bool integer = true;
        if (p_ != end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (p_ == end_ || !is_digit(*p_)) return false;
            while (p_ != end_ && is_digit(*p_))
                ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !is_digit(*p_)) return false;
            while (p_ != end_ && is_digit(*p_))
                ++p_;
        }
        // 42 is stored unsigned and -42 signed. 18446744073709551616, one past the unsigned range,
        // fails from_chars and goes on to be read as a double.
        if (integer) {
            if (*start == '-') {
                std::int64_t v = 0;
                if (std::from_chars(start, p_, v).ec == std::errc()) return out = v, true;
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(start, p_, v).ec == std::errc()) return out = v, true;
            }
        }
        // Too large an integer is read as a double, as the checked reader does. Both ways below round
        // correctly, so they read what its strtod reads; a double out of range (or, for the buffer, a
        // token too long) is left to the checked reader.
#if defined(__cpp_lib_to_chars)
        double v = 0.0;
        const auto [at, ec] = std::from_chars(start, p_, v);
        if (ec != std::errc() || at != p_) return false;
#else
        // The browser build's library has no from_chars for doubles.
        char token[64];
        const auto length = static_cast<std::size_t>(p_ - start);
        if (length >= sizeof token) return false;
        std::memcpy(token, start, length);
        token[length] = '\0';
        char* at = nullptr;
        const double v = std::strtod(token, &at);
        // strtod follows the locale: where the decimal point is a comma it stops at the '.', and
        // this test hands the text to the checked reader instead of keeping a cut-off number.
        if (at != token + length || !std::isfinite(v)) return false;
#endif
        out = v;
        return true;
    }

    const char* p_;
    const char* end_;
};

} // namespace

bool quick_parse_json(std::string_view text, nlohmann::json& out) {
    QuickParser parser(text.data(), text.data() + text.size());
    return parser.document(out);
}

} // namespace engine::detail
