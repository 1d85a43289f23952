/*
 * Cuts the query into pairs at '&', then decodes each name and checks it against the page's list.
 * A listed name becomes a "--" argument, another goes to `ignored` without its value. Order and
 * repeats are kept, and values pass through unchecked.
 */
#include "app/program/QueryOptions.h"

#include <array>
#include <cctype>
#include <string_view>

namespace app {

namespace {

// The options that mean the same in a page; the rest name files, windows or tools it has not got.
constexpr std::array<std::string_view, 6> kPageOptions = {"autoplay", "level", "store",
                                                          "seed",     "dt",    "trace"};

// The -1 lets decode tell a broken escape from a digit of value 0.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

std::string decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // "%2F" gives 2 * 16 + 15 = 47, a '/'; a '%' without two hex digits after it, as in
            // "100%", stays as it is.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
                   hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool page_option(const std::string& name) {
    for (std::string_view known : kPageOptions)
        if (name == known) return true;
    return false;
}

} // namespace

QueryArguments query_arguments(const std::string& query) {
    QueryArguments out;
    std::string_view rest = query;
    if (!rest.empty() && rest.front() == '?') rest.remove_prefix(1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        if (pair.empty()) continue;
        // The pair is split at its first '=' before anything is decoded, so an escaped %26 or %3D
        // stays inside its name or value.
        const std::size_t eq = pair.find('=');
        const std::string name = decode(pair.substr(0, eq));
        if (!page_option(name)) {
            out.ignored.push_back(name);
            continue;
        }
        if (eq == std::string_view::npos) {
            out.args.push_back("--" + name);
        } else {
            // One argument, "--name=value", so a value can never be read as an option of its own.
            out.args.push_back("--" + name + "=" + decode(pair.substr(eq + 1)));
        }
    }
    return out;
}

} // namespace app
