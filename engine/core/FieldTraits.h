#pragma once

#include "engine/core/Component.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Value.h"

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// How a field type is read from a scene file, printed, assigned by the scenario runner and followed
// to the object it refers to. A type without a specialisation cannot be a scene field.
template <class T, class Enable = void> struct FieldTraits;

// The readers take the file's value by reference and are defined out of line, so that a file listing
// its fields never needs the JSON header. Each reports a fault to the context and returns false.
namespace detail {
std::string json_kind(const nlohmann::json& j);
bool is_null(const nlohmann::json& j);
bool load_integer(long long& out, const nlohmann::json& j, LoadContext& ctx);
bool load_int(int& out, const nlohmann::json& j, LoadContext& ctx);
bool load_float(float& out, const nlohmann::json& j, LoadContext& ctx);
bool load_bool(bool& out, const nlohmann::json& j, LoadContext& ctx);
bool load_text(std::string& out, const nlohmann::json& j, LoadContext& ctx);
bool load_floats(const nlohmann::json& j, float* out, int n, LoadContext& ctx);
// The length of an array value, or nothing after reporting that it is not an array.
std::optional<std::size_t> array_size(const nlohmann::json& j, LoadContext& ctx);
const nlohmann::json& array_item(const nlohmann::json& j, std::size_t index);
GameObject* load_object_path(const nlohmann::json& j, LoadContext& ctx);
std::string print_component_ref(const Component* c);
} // namespace detail

template <> struct FieldTraits<int> {
    static constexpr const char* name = "int";
    static void load(int& out, const nlohmann::json& j, LoadContext& ctx) { detail::load_int(out, j, ctx); }
    static std::string print(const int& v) { return format_number(v); }
    static bool assign(int& out, const Value& v) {
        if (auto* i = std::get_if<int>(&v)) return out = *i, true;
        return false;
    }
};

template <> struct FieldTraits<float> {
    static constexpr const char* name = "float";
    static void load(float& out, const nlohmann::json& j, LoadContext& ctx) {
        detail::load_float(out, j, ctx);
    }
    static std::string print(const float& v) { return format_number(v); }
    static bool assign(float& out, const Value& v) {
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<float>(*i), true;
        if (auto* f = std::get_if<float>(&v)) return out = *f, true;
        return false;
    }
};

template <> struct FieldTraits<bool> {
    static constexpr const char* name = "bool";
    static void load(bool& out, const nlohmann::json& j, LoadContext& ctx) { detail::load_bool(out, j, ctx); }
    static std::string print(const bool& v) { return v ? "true" : "false"; }
    static bool assign(bool& out, const Value& v) {
        if (auto* b = std::get_if<bool>(&v)) return out = *b, true;
        return false;
    }
};

template <> struct FieldTraits<std::string> {
    static constexpr const char* name = "text";
    static void load(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
        detail::load_text(out, j, ctx);
    }
    static std::string print(const std::string& v) { return quote(v); }
    static bool assign(std::string& out, const Value& v) {
        if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
        return false;
    }
};

template <int N> struct VecFieldTraits {
    using V = glm::vec<N, float, glm::defaultp>;
    static void load(V& out, const nlohmann::json& j, LoadContext& ctx) {
        float f[N];
        if (detail::load_floats(j, f, N, ctx))
            for (int i = 0; i < N; ++i)
                out[i] = f[i];
    }
    static std::string print(const V& v) {
        std::string s;
        for (int i = 0; i < N; ++i) {
            // Appending in two steps: g++ 12 warns (-Wrestrict) on "literal + string" here.
            if (i) s += ' ';
            s += format_number(v[i]);
        }
        return s;
    }
};
template <> struct FieldTraits<Vec2> : VecFieldTraits<2> { static constexpr const char* name = "2-vector"; };
template <> struct FieldTraits<Vec3> : VecFieldTraits<3> { static constexpr const char* name = "3-vector"; };
template <> struct FieldTraits<Vec4> : VecFieldTraits<4> { static constexpr const char* name = "colour"; };

// Enumerations are written as their integer value, 0 to one below their count. Every enumeration a
// field uses declares that count beside itself, found by argument-dependent lookup:
//   constexpr int enum_count(PrimitiveKind) { return 6; }
// so a value outside the set ("mesh": 99) is a fault, not a member no switch knows.
template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* name = "enumeration";
    static constexpr int count = enum_count(E{});
    static void load(E& out, const nlohmann::json& j, LoadContext& ctx) {
        int v = 0;
        if (!detail::load_int(v, j, ctx)) return;
        if (v < 0 || v >= count)
            return ctx.error("expected an integer from 0 to " + std::to_string(count - 1) + ", got " +
                             std::to_string(v));
        out = static_cast<E>(v);
    }
    static std::string print(const E& v) { return format_number(static_cast<int>(v)); }
    static bool assign(E& out, const Value& v) {
        const int* i = std::get_if<int>(&v);
        if (!i || *i < 0 || *i >= count) return false;
        out = static_cast<E>(*i);
        return true;
    }
};

template <> struct FieldTraits<Ref<GameObject>> {
    static constexpr const char* name = "object";
    static void load(Ref<GameObject>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (detail::is_null(j)) return void(out = {});
        if (GameObject* o = detail::load_object_path(j, ctx)) out = o->ref();
    }
    static std::string print(const Ref<GameObject>& v) {
        GameObject* o = v.try_get();
        return o ? o->path() : "none";
    }
    static GameObject* target(const Ref<GameObject>& v) { return v.try_get(); }
};

// A reference to a component: written as the path of its object; the field's type picks the
// component on it.
template <class T> struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* name = "component";
    static void load(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (detail::is_null(j)) return void(out = {});
        GameObject* o = detail::load_object_path(j, ctx);
        if (!o) return;
        T* c = o->get_component<T>();
        if (!c) return ctx.error(o->path() + " has no component of the type this field needs");
        out = ref_to(c);
    }
    static std::string print(const Ref<T>& v) { return detail::print_component_ref(v.try_get()); }
    static GameObject* target(const Ref<T>& v) {
        T* c = v.try_get();
        return c ? &c->game_object() : nullptr;
    }
};

template <class T> struct FieldTraits<std::vector<T>> {
    static constexpr const char* name = "array";
    static void load(std::vector<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        const std::optional<std::size_t> size = detail::array_size(j, ctx);
        if (!size) return;
        out.clear();
        out.resize(*size);
        for (std::size_t i = 0; i < *size; ++i)
            FieldTraits<T>::load(out[i], detail::array_item(j, i), ctx);
    }
    static std::string print(const std::vector<T>& v) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i)
            s += (i ? ", " : "") + FieldTraits<T>::print(v[i]);
        return s + "]";
    }
};

template <class T>
concept HasAssign = requires(T& t, const Value& v) {
    FieldTraits<T>::assign(t, v);
};
template <class T>
concept HasTarget = requires(const T& t) {
    FieldTraits<T>::target(t);
};

} // namespace engine
