/*
 * Keeps the table of component classes and turns argument values into error text or component
 * pointers. insert makes one ClassInfo per name, owned by the name map and pointed to by the type
 * map; its lists are then searched by name through the find methods. When a value does not fit an
 * operation, bad_argument builds the message from ArgType::describe and describe_value.
 * Registry::find gives null for an unknown class, while require throws.
 */
#include "engine/core/Registry.h"

#include "engine/core/Component.h"
#include "engine/core/Error.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonNumbers.h"

#include <algorithm>

namespace engine {

std::string ArgType::describe() const {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Int:
        return "an integer";
    case ArgKind::Float:
        return "a number";
    case ArgKind::Bool:
        return "true or false";
    case ArgKind::Text:
        return "a text";
    case ArgKind::Object:
        return "an object";
    case ArgKind::Component:
        return "a component";
    }
    return "?";
}

// Both handle cases use try_get, since get would throw on an empty handle and replace the very
// error whose text is being built. An empty handle reads "none", a value holding no argument
// "nothing".
std::string describe_value(const Value& value) {
    struct V {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(int i) const { return format_number(i); }
        std::string operator()(float f) const { return format_number(f); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return quote(s); }
        std::string operator()(const Ref<GameObject>& r) const {
            GameObject* o = r.try_get();
            return o ? o->path() : "none";
        }
        std::string operator()(const Ref<Component>& r) const {
            Component* c = r.try_get();
            return c ? c->game_object().path() : "none";
        }
    };
    return std::visit(V{}, value);
}

namespace {
template <class List> auto* find_named(const List& list, const std::string& name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.name == name; });
    return it == list.end() ? nullptr : &*it;
}
} // namespace

// Later entries win, so a class can redefine what it inherited.
const FieldInfo* ClassInfo::find_field(const std::string& n) const {
    // Walks from the back: with inherited fields speed and health followed by the class's own
    // speed, the search stops at index 2. The pointer leads into the vector, so adding a field
    // afterwards can leave it dangling.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}
const OperationInfo* ClassInfo::find_operation(const std::string& n) const {
    for (auto it = operations.rbegin(); it != operations.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}
const RoutineInfo* ClassInfo::find_routine(const std::string& n) const {
    for (auto it = routines.rbegin(); it != routines.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

// Searches this one list and does not climb through the bases' own entries, so a base of a base
// counts only when it is listed here too.
bool ClassInfo::is_a(std::type_index other) const {
    return type == other || std::find(bases.begin(), bases.end(), other) != bases.end();
}

void Demands::append(const Demands& other) {
    animators.insert(animators.end(), other.animators.begin(), other.animators.end());
    hand_offs.insert(hand_offs.end(), other.hand_offs.begin(), other.hand_offs.end());
    children.insert(children.end(), other.children.begin(), other.children.end());
    switched_off.insert(switched_off.end(), other.switched_off.begin(), other.switched_off.end());
    wired.insert(wired.end(), other.wired.begin(), other.wired.end());
}

ClassInfo& Registry::insert(const std::string& name, std::type_index type) {
    if (by_name_.count(name)) throw EngineError("class " + name + " is registered twice");
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = type;
    // Taken before the move, which leaves info null. The ClassInfo stays where it is on the heap,
    // so this reference and the pointer in by_type_ hold as the maps grow.
    ClassInfo& ref = *info;
    by_name_[name] = std::move(info);
    by_type_[type] = &ref;
    return ref;
}

const ClassInfo* Registry::find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

const ClassInfo& Registry::require(std::type_index type) const {
    if (const ClassInfo* info = find(type)) return *info;
    throw EngineError(std::string("class ") + type.name() + " is not registered");
}

std::vector<const ClassInfo*> Registry::all() const {
    std::vector<const ClassInfo*> out;
    // The map is keyed by name, so classes come out in name order, whatever order they were
    // registered in.
    for (const auto& [name, info] : by_name_)
        out.push_back(info.get());
    return out;
}

namespace detail {

[[noreturn]] void bad_argument(const ArgType& wanted, const Value& got) {
    throw EngineError("expected " + wanted.describe() + " as the argument, got " + describe_value(got));
}

Component* component_of(const Value& v, std::type_index type) {
    Component* found = nullptr;
    if (auto* c = std::get_if<Ref<Component>>(&v)) {
        // get throws on an empty handle, so null is never returned: the other branches give a
        // match or throw.
        found = c->get();
    } else if (auto* o = std::get_if<Ref<GameObject>>(&v)) {
        // The first match in component order wins, and a component without class info is passed
        // over. Through is_a a class derived from the wanted one matches too.
        for (const auto& comp : o->get()->components())
            if (comp->class_info() && comp->class_info()->is_a(type)) return comp.get();
        throw EngineError(o->get()->path() + " has no component of the type the operation takes");
    } else {
        bad_argument({ArgKind::Component, type}, v);
    }
    return found;
}

} // namespace detail
} // namespace engine
