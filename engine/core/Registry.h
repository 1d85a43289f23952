#pragma once

#include "engine/core/PooledShared.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

#include <any>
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
    // Every object the field refers to: one for a plain field, one per entry of an array field,
    // nullptr where none is set. Unset for a field that refers to no objects.
    std::function<std::vector<GameObject*>(const Component&)> targets;
    // Copies the field's value from one component of the class to another (World::clone).
    std::function<void(Component& to, const Component& from)> copy;
    // A copy of the field's value as its own type, for a tool that knows the type (the scene checker
    // reads controllers and templates through it).
    std::function<std::any(const Component&)> value;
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

// What a class asks for by name at run time, where no reference in a scene file shows it. Loading
// needs none of it; the scene checker holds every built scene to it. A `via` is a chain of field
// names, "Player" or "manager.Player": the first is a field of the class (or of another component
// on its object), each next one a field of a component on the object the previous one leads to, and
// an array field leads to each of its entries.
struct AnimatorDemand {
    std::string via; // to the object whose Animator is asked
    std::vector<std::string> states;
    std::vector<std::string> parameters;
    bool if_animated = false; // an object without an Animator is passed over
};

// Controllers the class gives an animator at run time: an entry of the field `list` goes to the
// Animator on the object `to` leads to. With `per_child_of`, entry i is the one given while child i
// of that field's object is the one on show, so every child needs its entry.
struct ControllerHandOff {
    std::string list;
    std::string to;
    std::string per_child_of;
};

// Every child of the object `field` leads to must hold, somewhere in its tree, a component of the
// registered class `component`, on an object named `object` where that is given.
struct ChildDemand {
    std::string field;
    std::string component;
    std::string object;
};

struct Demands {
    std::vector<AnimatorDemand> animators;
    std::vector<ControllerHandOff> hand_offs;
    std::vector<ChildDemand> children;
    // Fields whose objects the class switches off: none may be its own object or one holding it.
    std::vector<std::string> switched_off;
    // Operations only the scene's wiring calls, without which the class never does its part (an
    // activity's shoot button, the relay that scores): some event in the scene must call each.
    std::vector<std::string> wired;

    void append(const Demands& other);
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
    Demands demands;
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
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return make_pooled_shared<T>(); };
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
