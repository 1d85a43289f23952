/*
 * Writes JSON by recursion into one shared string. An object puts each key on its own line, an
 * array stays on one line when plain_array or key_list accepts it, and other arrays take a line
 * per item.
 */
#include "app/tools/JsonStyle.h"

#include <algorithm>

namespace app {

namespace {

bool plain(const nlohmann::ordered_json& v) {
    return !v.is_object() && !v.is_array();
}

// True for an empty array as well, which therefore comes out as [].
bool plain_array(const nlohmann::ordered_json& v) {
    return v.is_array() && std::all_of(v.begin(), v.end(), plain);
}

// Short lists of keys ([[time, [x, y, z]], ...]) stay on one line as well.
bool key_list(const nlohmann::ordered_json& v) {
    return v.is_array() && v.size() <= 4 && std::all_of(v.begin(), v.end(), plain_array);
}

// The caller has already written the indent of the first line, and adds any comma or line break
// after the value; pad is for the lines in between and the closing bracket.
void write(const nlohmann::ordered_json& v, int indent, std::string& out) {
    const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
    if (v.is_object()) {
        if (v.empty()) return void(out += "{}");
        out += "{\n";
        bool first = true;
        for (const auto& [key, item] : v.items()) {
            if (!first) out += ",\n";
            first = false;
            // Dumping the key quotes and escapes it.
            out += pad + "  " + nlohmann::ordered_json(key).dump() + ": ";
            write(item, indent + 1, out);
        }
        out += "\n" + pad + "}";
        return;
    }
    if (plain_array(v) || key_list(v)) {
        out += "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            write(v[i], indent, out);
        }
        out += "]";
        return;
    }
    if (v.is_array()) {
        out += "[\n";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ",\n";
            out += pad + "  ";
            write(v[i], indent + 1, out);
        }
        out += "\n" + pad + "]";
        return;
    }
    out += v.dump();
}

} // namespace

std::string styled_json(const nlohmann::ordered_json& value) {
    std::string out;
    write(value, 0, out);
    return out + "\n";
}

} // namespace app
