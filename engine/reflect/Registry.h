#pragma once

#include "engine/reflect/Value.h"
#include "engine/routine/Routine.h"

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class GameObject;
class LoadContext;

// What an operation or routine takes: nothing, or one simple argument.
enum class ArgKind { None, Int, Float, Bool, Text, Object, Component };

struct ArgType {
    ArgKind kind = ArgKind::None;
    std::type_index component = std::type_index(typeid(void)); // for ArgKind::Component
    std::string describe() const;
};

struct FieldInfo {
    std::string name;
    std::string type; // a readable name of the field's type, for errors
    // Sets the field from its scene-file value; references resolve through the context.
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
    // What the scenario runner prints.
    std::function<std::string(const Component&)> print;
    // Sets the field as a designer would, from a number, true/false or a text; empty when the field
    // takes none of those.
    std::function<void(Component&, const Value&)> assign;
    // The object the field (or entry `index` of an array field; -1 for a plain field) refers to.
    std::function<GameObject*(const Component&, int index)> target;
    // Copies the field's value from one component of the class to another (World::clone).
    std::function<void(Component& to, const Component& from)> copy;
};

struct OperationInfo {
    std::string name;
    ArgType arg;
    std::function<void(Component&, const Value&)> call;
};

struct RoutineInfo {
    std::string name;
    ArgType arg;
    std::function<Routine(Component&, const Value&)> make;
};

// A registered class: its type name as scene files write it, how to make one, and its fields,
// operations and routines by name.
struct ClassInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<RoutineInfo> routines;
    std::vector<std::type_index> bases; // registered classes this one derives from

    const FieldInfo* find_field(const std::string& n) const;
    const OperationInfo* find_operation(const std::string& n) const;
    const RoutineInfo* find_routine(const std::string& n) const;
    // True when a component of this class is also a `other` (the same class or a registered base).
    bool is_a(std::type_index other) const;
};

template <class T> class ClassBuilder;

// The class registry. Each folder registers its classes with one explicit function, called when the
// world is made: no static-initialiser tricks.
class Registry {
public:
    template <class T> ClassInfo& add(const std::string& name) {
        ClassInfo& info = insert(name, std::type_index(typeid(T)));
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::make_shared<T>(); };
        ClassBuilder<T> builder(info, *this);
        T::describe(builder);
        return info;
    }
    const ClassInfo* find(const std::string& name) const;
    const ClassInfo* find(std::type_index type) const;
    const ClassInfo& require(std::type_index type) const;
    std::vector<const ClassInfo*> all() const;

private:
    ClassInfo& insert(const std::string& name, std::type_index type);
    std::map<std::string, std::unique_ptr<ClassInfo>> by_name_;
    std::map<std::type_index, ClassInfo*> by_type_;
};

} // namespace engine
