/*
 * Reads single JSON values into plain C++ types for the FieldTraits loaders. A reader checks the
 * kind of the value first and, for int and float, then the range; it reports a fault to the
 * LoadContext instead of throwing. The output is written only after the checks have passed, so a
 * refused value leaves it as it was, except in load_floats, which fills its array as it goes.
 */
#include "engine/core/FieldTraits.h"

#include "engine/core/JsonNumbers.h"
#include "engine/core/LoadContext.h"

#include <nlohmann/json.hpp>

namespace engine::detail {

std::string json_kind(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "true/false";
    // Has to come before is_number(), which is true for integers as well.
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a text";
    if (j.is_array()) return "an array";
    return "an object";
}

bool is_null(const nlohmann::json& j) {
    return j.is_null();
}

bool load_integer(long long& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) {
        ctx.error("expected an integer, got " + json_kind(j));
        return false;
    }
    out = j.get<long long>();
    return true;
}

bool load_int(int& out, const nlohmann::json& j, LoadContext& ctx) {
    // The kind is judged by how the number is written, so 2.0 is refused although its value is
    // whole.
    if (!j.is_number_integer()) {
        ctx.error("expected an integer, got " + json_kind(j));
        return false;
    }
    const auto v = json_int(j);
    // 3000000000 is an integer to JSON but too large for a 32-bit int, which is the case reported
    // here.
    if (!v) {
        ctx.error("the integer " + j.dump() + " is out of range");
        return false;
    }
    out = *v;
    return true;
}

bool load_float(float& out, const nlohmann::json& j, LoadContext& ctx) {
    // Integers pass too, so a float field may be written as 2.
    if (!j.is_number()) {
        ctx.error("expected a number, got " + json_kind(j));
        return false;
    }
    const auto v = json_float(j);
    if (!v) {
        ctx.error("the number " + j.dump() + " is out of range");
        return false;
    }
    out = *v;
    return true;
}

bool load_bool(bool& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.error("expected true or false, got " + json_kind(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool load_text(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expected a text, got " + json_kind(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

std::optional<std::size_t> array_size(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.error("expected an array, got " + json_kind(j));
        return std::nullopt;
    }
    return j.size();
}

const nlohmann::json& array_item(const nlohmann::json& j, std::size_t index) {
    // at() throws past the end, so callers keep the index below what array_size returned.
    return j.at(index);
}

bool load_floats(const nlohmann::json& j, float* out, int n, LoadContext& ctx) {
    // The length must match exactly: for n = 3, both [1, 2] and [1, 2, 3, 4] are refused.
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        ctx.error("expected an array of " + std::to_string(n) + " numbers, got " + json_kind(j));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const nlohmann::json& e = j[static_cast<std::size_t>(i)];
        if (!e.is_number()) {
            ctx.error("expected numbers in the array, got " + json_kind(e));
            return false;
        }
        const auto f = json_float(e);
        if (!f) {
            ctx.error("the number " + e.dump() + " is out of range");
            return false;
        }
        // A fault in a later element leaves the earlier ones written. VecFieldTraits therefore
        // reads into a local array and copies it to the field only on success.
        out[i] = *f;
    }
    return true;
}

GameObject* load_object_path(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expected an object path such as \"/Parent/Child\", got " + json_kind(j));
        return nullptr;
    }
    return ctx.resolve(j.get<std::string>());
}

std::string print_component_ref(const Component* c) {
    if (!c) return "none";
    // A component with a display text prints that, quoted, in place of its object's path.
    if (auto text = c->display_text()) return quote(*text);
    return c->game_object().path();
}

} // namespace engine::detail
