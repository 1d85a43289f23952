/*
 * Turns pointers to a component class's fields, operations and routines into closures stored in a
 * ClassInfo, so that code holding only a Component and an entry can load, print, copy, assign or
 * call them. ArgTraits converts the one Value a call carries into the parameter's type, and its
 * type() supplies the ArgType that Event::make_call checks an argument against. The closures cast
 * the Component down to T without a check, so a caller must pass an object of T or of a class
 * derived from it. The builder's methods append to the ClassInfo in the order they are called and
 * return the builder, so a class chains them.
 */
#pragma once

#include "engine/core/Error.h"
#include "engine/core/EventTraits.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Registry.h"

#include <any>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// How an operation's one argument is taken from a Value.
template <class A, class Enable = void> struct ArgTraits;

namespace detail {
// The from() functions below end in this call with no return after it, which is valid only because
// it does not come back.
[[noreturn]] void bad_argument(const ArgType& wanted, const Value& got);
Component* component_of(const Value& v, std::type_index type);
} // namespace detail

// Strict: a float such as 2.0 is refused rather than cut down to an int.
template <> struct ArgTraits<int> {
    static ArgType type() { return {ArgKind::Int}; }
    static int from(const Value& v) {
        if (auto* i = std::get_if<int>(&v)) return *i;
        detail::bad_argument(type(), v);
    }
};
template <> struct ArgTraits<float> {
    static ArgType type() { return {ArgKind::Float}; }
    static float from(const Value& v) {
        if (auto* f = std::get_if<float>(&v)) return *f;
        // An int is widened, 3 to 3.0f, to match make_call, which lets an int through for a float
        // operation. Above 16777216 a float no longer holds every int exactly.
        if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
        detail::bad_argument(type(), v);
    }
};
template <> struct ArgTraits<bool> {
    static ArgType type() { return {ArgKind::Bool}; }
    static bool from(const Value& v) {
        if (auto* b = std::get_if<bool>(&v)) return *b;
        detail::bad_argument(type(), v);
    }
};
template <> struct ArgTraits<std::string> {
    static ArgType type() { return {ArgKind::Text}; }
    static std::string from(const Value& v) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        detail::bad_argument(type(), v);
    }
};
template <> struct ArgTraits<Ref<GameObject>> {
    static ArgType type() { return {ArgKind::Object}; }
    static Ref<GameObject> from(const Value& v) {
        if (auto* r = std::get_if<Ref<GameObject>>(&v)) return *r;
        // A component reference also serves where an object is wanted: it stands for the object it
        // is attached to.
        if (auto* c = std::get_if<Ref<Component>>(&v)) return c->get()->game_object().ref();
        detail::bad_argument(type(), v);
    }
};
template <> struct ArgTraits<GameObject*> {
    static ArgType type() { return {ArgKind::Object}; }
    static GameObject* from(const Value& v) { return ArgTraits<Ref<GameObject>>::from(v).get(); }
};
template <class T> struct ArgTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static ArgType type() { return {ArgKind::Component, std::type_index(typeid(T))}; }
    static T* from(const Value& v) {
        // dynamic_cast gives null both for a null pointer and for a component of another type, so
        // the one test below covers both.
        T* t = dynamic_cast<T*>(detail::component_of(v, typeid(T)));
        if (!t) throw EngineError("the argument is not a component of the type the operation takes");
        return t;
    }
};
template <class T> struct ArgTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static ArgType type() { return {ArgKind::Component, std::type_index(typeid(T))}; }
    // Goes through the pointer form, so T* and Ref<T> parameters accept and refuse the same
    // values.
    static Ref<T> from(const Value& v) { return ref_to(ArgTraits<T*>::from(v)); }
};

// Strips const and reference, so an operation taking const std::string& uses
// ArgTraits<std::string>.
template <class A> using ArgOf = ArgTraits<std::remove_cvref_t<A>>;

// The one place a class lists its fields, operations and routines, with the names scene files use.
template <class T> class ClassBuilder {
    // A class that keeps others informed of its fields (a rigidbody tells the physics) hears of every
    // write made by name.
    static void written(Component& c) {
        // Decided at compile time: for a T without fields_written() the body is empty. The method
        // has to be accessible from here, since a private one makes the test false and the class
        // is then not told.
        if constexpr (requires(T & t) { t.fields_written(); }) static_cast<T&>(c).fields_written();
    }

public:
    // Both references are kept, so the ClassInfo and the Registry must outlive the builder. The
    // stored closures do not refer to the builder itself.
    ClassBuilder(ClassInfo& info, Registry& registry) : info_(info), registry_(registry) {}

    // Inherit the entries of an already registered base class.
    template <class B> ClassBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        // The entries are copied as they stand now, so B must have finished its own listing first;
        // anything added to B later does not reach T.
        const ClassInfo& b = registry_.require(std::type_index(typeid(B)));
        info_.fields.insert(info_.fields.end(), b.fields.begin(), b.fields.end());
        info_.operations.insert(info_.operations.end(), b.operations.begin(), b.operations.end());
        info_.routines.insert(info_.routines.end(), b.routines.begin(), b.routines.end());
        info_.demands.append(b.demands);
        // Keeps the list of bases flat: if C lists base B, and B had listed A, C ends up with B
        // followed by A.
        info_.bases.push_back(b.type);
        info_.bases.insert(info_.bases.end(), b.bases.begin(), b.bases.end());
        return *this;
    }

    // Owner may be a base of T, because &T::x has the type of the class that declares x.
    template <class F, class Owner> ClassBuilder& field(const std::string& name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        using Traits = FieldTraits<F>;
        FieldInfo f;
        f.name = name;
        f.type = Traits::name;
        f.load = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            Traits::load(static_cast<T&>(c).*member, j, ctx);
            // Traits::load returns nothing, so the class is told whether or not the value was
            // accepted.
            written(c);
        };
        f.print = [member](const Component& c) { return Traits::print(static_cast<const T&>(c).*member); };
        // A field type that cannot be copy-assigned leaves f.copy unset; the other optional
        // closures below follow the same pattern.
        if constexpr (std::is_copy_assignable_v<F>) {
            f.copy = [member](Component& to, const Component& from) {
                static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
                written(to);
            };
        }
        // Numbers, bools, texts and enumerations have an assign in their traits. Vectors,
        // references, arrays and events have none, so f.assign stays unset for them.
        if constexpr (HasAssign<F>) {
            f.assign = [member, name](Component& c, const Value& v) {
                // A refused value throws before written() is reached, so the class hears only of
                // assignments that took place.
                if (!Traits::assign(static_cast<T&>(c).*member, v))
                    throw EngineError("field " + name + " takes a " + Traits::name + ", not " +
                                      describe_value(v));
                written(c);
            };
        }
        // The std::any holds a copy, so later changes to the field do not show in it.
        if constexpr (std::is_copy_constructible_v<F>)
            f.value = [member](const Component& c) { return std::any(static_cast<const T&>(c).*member); };
        if constexpr (HasTarget<F>) {
            f.target = [member](const Component& c, int index) -> GameObject* {
                // A negative index means that none was given, the only form a single reference
                // accepts.
                if (index >= 0) throw EngineError("field is not an array");
                return Traits::target(static_cast<const T&>(c).*member);
            };
            // Holds exactly one entry, which is null when the reference leads to no object.
            f.targets = [member](const Component& c) {
                return std::vector<GameObject*>{Traits::target(static_cast<const T&>(c).*member)};
            };
        } else if constexpr (requires { typename F::value_type; } && !std::is_same_v<F, std::string>) {
            using E = typename F::value_type;
            // Arrays whose elements refer to no object, such as a list of ints, get neither target
            // nor targets.
            if constexpr (HasTarget<E>) {
                f.target = [member](const Component& c, int index) -> GameObject* {
                    const auto& items = static_cast<const T&>(c).*member;
                    // at() would refuse a negative index too, but this message tells the user that
                    // an index is missing.
                    if (index < 0) throw EngineError("field is an array: give an index");
                    return FieldTraits<E>::target(at(items, index));
                };
                f.targets = [member](const Component& c) {
                    std::vector<GameObject*> out;
                    // Null targets are kept so that positions match the field: an empty reference
                    // at index 1 gives a null at index 1.
                    for (const auto& item : static_cast<const T&>(c).*member)
                        out.push_back(FieldTraits<E>::target(item));
                    return out;
                };
            }
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The two overloads match non-const members that return void and take no argument or one.
    // Other signatures do not compile here.
    template <class Owner> ClassBuilder& operation(const std::string& name, void (Owner::*fn)()) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.operations.push_back(
            {name, {}, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class Owner, class A> ClassBuilder& operation(const std::string& name, void (Owner::*fn)(A)) {
        static_assert(std::is_base_of_v<Owner, T>);
        // The converted argument is a temporary that lives until the call returns, which is why an
        // operation, unlike a routine, may take it by const reference.
        info_.operations.push_back({name, ArgOf<A>::type(), [fn](Component& c, const Value& v) {
                                        (static_cast<T&>(c).*fn)(ArgOf<A>::from(v));
                                    }});
        return *this;
    }

    template <class Owner> ClassBuilder& routine(const std::string& name, Routine (Owner::*fn)()) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.routines.push_back(
            {name, {}, [fn](Component& c, const Value&) { return (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class Owner, class A> ClassBuilder& routine(const std::string& name, Routine (Owner::*fn)(A)) {
        static_assert(std::is_base_of_v<Owner, T>);
        // from() returns a temporary that dies when the closure returns. A routine resumed after
        // that would read a reference parameter through a dead object, while a by-value parameter
        // is kept in the coroutine's own frame.
        static_assert(!std::is_reference_v<A>, "a routine keeps its arguments: take them by value");
        info_.routines.push_back({name, ArgOf<A>::type(), [fn](Component& c, const Value& v) {
                                      return (static_cast<T&>(c).*fn)(ArgOf<A>::from(v));
                                  }});
        return *this;
    }

    // What the class asks for by name at run time (see Demands), declared beside the fields so the
    // scene checker sees it: the animator states it plays and the parameters it sets on the
    // Animator that `via` leads to.
    ClassBuilder& plays(const std::string& via, std::vector<std::string> states) {
        // Each call adds an entry of its own, even for the same `via`: plays and sets on one path
        // leave two entries, one with states only and one with parameters only.
        info_.demands.animators.push_back({via, std::move(states), {}, false});
        return *this;
    }
    ClassBuilder& sets(const std::string& via, std::vector<std::string> parameters) {
        info_.demands.animators.push_back({via, {}, std::move(parameters), false});
        return *this;
    }
    // As plays, for a class that leaves an object without an Animator alone.
    ClassBuilder& plays_if_animated(const std::string& via, std::vector<std::string> states) {
        // The last value is what sets this apart from plays: true marks the Animator as allowed to
        // be absent.
        info_.demands.animators.push_back({via, std::move(states), {}, true});
        return *this;
    }
    ClassBuilder& hands_controllers(const std::string& list, const std::string& to,
                                    const std::string& per_child_of = "") {
        info_.demands.hand_offs.push_back({list, to, per_child_of});
        return *this;
    }
    ClassBuilder& each_child_holds(const std::string& field, const std::string& component,
                                   const std::string& object = "") {
        info_.demands.children.push_back({field, component, object});
        return *this;
    }
    ClassBuilder& switches_off(const std::string& field) {
        info_.demands.switched_off.push_back(field);
        return *this;
    }
    ClassBuilder& needs_wiring(const std::vector<std::string>& operations) {
        // Extends one flat list, so repeated calls add up and duplicates stay.
        info_.demands.wired.insert(info_.demands.wired.end(), operations.begin(), operations.end());
        return *this;
    }

private:
    ClassInfo& info_;
    Registry& registry_;
};

} // namespace engine
