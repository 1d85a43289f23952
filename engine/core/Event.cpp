/*
 * Loads, checks, runs and prints events. FieldTraits<Event>::load checks the shape of the JSON,
 * finds the target object and converts the argument, then Event::make_call binds component,
 * operation and argument against the registry, so a wrong binding is reported at load time.
 * Event::invoke later runs the bound calls and logs those that fail. A Call built by make_call has
 * component and operation either both set or both null, and null means SetActive with a bool in
 * arg; describe() and run_call rely on that.
 */
#include "engine/core/Event.h"

#include "engine/core/EventTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string Event::Call::describe() const {
    // Error messages are built from this after a target may have gone, in which case the path
    // prints as "none".
    GameObject* o = target.try_get();
    std::string s = (o ? o->path() : std::string("none")) + " ";
    s += component ? component->name + "." : "";
    s += operation ? operation->name : "SetActive";
    // A call without an argument prints no parentheses at all.
    if (!std::holds_alternative<std::monostate>(arg)) {
        s += '(';
        s += describe_value(arg);
        s += ')';
    }
    return s;
}

namespace {
// Runs one call on the first component of its type on the target.
void run_call(const Event::Call& call) {
    GameObject* target = call.target.try_get();
    if (!target) throw EngineError("the event's target is gone: " + call.describe());
    if (!call.component) {
        // make_call has already made sure that arg holds a bool here. For any other content
        // std::get throws, and invoke logs it.
        target->set_active(std::get<bool>(call.arg));
        return;
    }
    // The component is looked up again on each run, not remembered from loading. is_a lets a class
    // derived from the named one match too.
    for (const auto& c : target->components())
        if (c->class_info() && c->class_info()->is_a(call.component->type)) {
            call.operation->call(*c, call.arg);
            // Only the first match is called, and the loop must not step on once the operation may
            // have changed the object's components.
            return;
        }
    throw EngineError(target->path() + " has no " + call.component->name + " for " + call.describe());
}
} // namespace

void Event::invoke() const {
    // Copies, because a call may rewire or destroy what holds this event.
    const std::vector<Call> calls = calls_;
    // A call or listener added while this runs takes part from the next invoke on.
    const auto listeners = listeners_;
    for (const auto& call : calls) {
        // Read afresh for each call, since an earlier call in the list may have destroyed this
        // target.
        GameObject* target = call.target.try_get();
        World* world = target ? target->world_or_null() : nullptr;
        // Without a target in a world there is no log to write to, so the call is skipped
        // silently.
        if (!world) continue;
        try {
            run_call(call);
        } catch (const std::exception& e) {
            // The world was fetched before the call, so the failure can be logged even if the call
            // removed its own target.
            world->log().write("error: event call " + call.describe() + ": " + e.what());
        }
    }
    // Listeners have no guard here: an exception from one goes to the caller of invoke, and the
    // listeners after it do not run.
    for (const auto& l : listeners)
        l();
}

Event::Call Event::make_call(const Registry& registry, GameObject& target, const std::string& component,
                             const std::string& operation, Value arg) {
    Call call;
    call.target = target.ref();
    call.arg = std::move(arg);
    // Only a SetActive without a component name means the object's own. With a name given, it is
    // looked up like any other operation of that component.
    if (component.empty() && operation == "SetActive") {
        if (!std::holds_alternative<bool>(call.arg)) throw EngineError("SetActive takes true or false");
        return call;
    }
    const ClassInfo* info = nullptr;
    if (!component.empty()) {
        info = registry.find(component);
        // An unregistered type name and a registered type that the target lacks are different
        // mistakes in a scene, so each has its own message.
        if (!info) throw EngineError("unknown component type " + component);
        bool present = false;
        for (const auto& c : target.components())
            present = present || (c->class_info() && c->class_info()->is_a(info->type));
        if (!present) throw EngineError(target.path() + " has no " + component);
    } else {
        // No type given: the first component of the target that offers the operation.
        for (const auto& c : target.components())
            if (c->class_info() && c->class_info()->find_operation(operation)) {
                info = c->class_info();
                break;
            }
        if (!info) throw EngineError(target.path() + " has no component with an operation " + operation);
    }
    // For a named component this is the first check that the operation exists; the search without
    // a name has already found one.
    const OperationInfo* op = info->find_operation(operation);
    if (!op) throw EngineError(info->name + " has no operation " + operation);
    const ArgKind k = op->arg.kind;
    // The argument must suit the operation's kind. An int also suits a float operation, so 3
    // passes where 3.5 is wanted, but 3.5 does not pass for an int. An object reference suits a
    // component operation as well, and is narrowed to the component below.
    const bool ok = std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return k == ArgKind::None;
            else if constexpr (std::is_same_v<V, int>)
                return k == ArgKind::Int || k == ArgKind::Float;
            else if constexpr (std::is_same_v<V, float>)
                return k == ArgKind::Float;
            else if constexpr (std::is_same_v<V, bool>)
                return k == ArgKind::Bool;
            else if constexpr (std::is_same_v<V, std::string>)
                return k == ArgKind::Text;
            else
                return k == ArgKind::Object || k == ArgKind::Component;
        },
        call.arg);
    if (!ok)
        throw EngineError(info->name + "." + operation + " takes " + op->arg.describe() + ", not " +
                          describe_value(call.arg));
    if (k == ArgKind::Component) {
        // Resolve the component now, so a wrong binding is a load error rather than a play-time one.
        GameObject* o = nullptr;
        if (auto* r = std::get_if<Ref<GameObject>>(&call.arg)) o = r->try_get();
        Component* found = nullptr;
        if (o)
            for (const auto& c : o->components())
                if (c->class_info() && c->class_info()->is_a(op->arg.component)) {
                    found = c.get();
                    break;
                }
        if (!found)
            throw EngineError(info->name + "." + operation +
                              " needs a component its argument's object lacks");
        // From here on the call is tied to this very component, even if the object later gets
        // another of the same type. shared_from_this needs the component to be owned by a
        // shared_ptr.
        call.arg = Ref<Component>(found->shared_from_this());
    }
    // Plain pointers: the class entries they point to must outlive the event and stay where they
    // are in memory.
    call.component = info;
    call.operation = op;
    return call;
}

void FieldTraits<Event>::load(Event& out, const nlohmann::json& j, LoadContext& ctx) {
    // Loading replaces the calls instead of adding to them. It also drops code-side listeners, so
    // those have to be added after the load.
    out = Event{};
    if (!j.is_array()) return ctx.error("an event is an array of calls, got " + detail::json_kind(j));
    for (const auto& c : j) {
        if (!c.is_object() || !c.contains("target") || !c.contains("op"))
            return ctx.error("an event call needs \"target\" and \"op\"");
        // Unknown keys are refused so that a misspelling such as "args" is reported instead of
        // leaving the call without its argument.
        for (const auto& [key, v] : c.items())
            if (key != "target" && key != "component" && key != "op" && key != "arg" && key != "optional")
                return ctx.error("unknown key \"" + key + "\" in an event call");
        if (!c["op"].is_string())
            return ctx.error("an event call's \"op\" is a text, got " + detail::json_kind(c["op"]));
        if (c.contains("component") && !c["component"].is_string())
            return ctx.error("an event call's \"component\" is a text, got " +
                             detail::json_kind(c["component"]));
        // An optional call is kept only where its target exists: a character carries its bat's relay
        // to the baseball level into every scene that shows it, and only the level has the level.
        if (c.contains("optional") && !c["optional"].is_boolean())
            return ctx.error("an event call's \"optional\" is true or false, got " +
                             detail::json_kind(c["optional"]));
        if (c.value("optional", false)) {
            // Checked before the lookup because get<std::string>() throws on a value that is not a
            // text.
            if (!c["target"].is_string())
                return ctx.error("expected an object path such as \"/Parent/Child\", got " +
                                 detail::json_kind(c["target"]));
            const bool found = ctx.resolve_if_there(c["target"].get<std::string>()) != nullptr;
            // The context is told of the optional call in both cases, found or not. A found one
            // then goes through the same loading as a required call.
            ctx.optional_call(c, found);
            if (!found) continue;
        }
        GameObject* target = detail::load_object_path(c["target"], ctx);
        // A fault in the shape or in a path ends the whole event, keeping the calls read before
        // it.
        if (!target) return;
        Value arg;
        if (c.contains("arg")) {
            const auto& a = c["arg"];
            // Integers are tested before numbers because is_number() holds for both. So 3 becomes
            // an int, which a float operation also takes, while 3.0 becomes a float, which an int
            // operation refuses.
            if (a.is_boolean())
                arg = a.get<bool>();
            else if (a.is_number_integer()) {
                const auto i = json_int(a);
                if (!i) return ctx.error("the event argument " + a.dump() + " is out of range");
                arg = *i;
            } else if (a.is_number()) {
                const auto f = json_float(a);
                if (!f) return ctx.error("the event argument " + a.dump() + " is out of range");
                arg = *f;
            } else if (a.is_string())
                arg = a.get<std::string>();
            else if (a.is_object() && a.contains("ref")) {
                GameObject* o = detail::load_object_path(a["ref"], ctx);
                if (!o) return;
                arg = o->ref();
            } else
                return ctx.error("an event argument is a number, true/false, a text or {\"ref\": path}");
        }
        try {
            out.add_call(Event::make_call(ctx.registry(), *target, c.value("component", std::string()),
                                          c["op"].get<std::string>(), std::move(arg)));
        } catch (const EngineError& e) {
            // A failed binding costs only this one call; the loop goes on, so several bad bindings
            // are reported in one load.
            ctx.error(e.what());
        }
    }
}

// Prints the wired calls only: an event that has nothing but listeners prints as "[]".
std::string FieldTraits<Event>::print(const Event& e) {
    std::string s = "[";
    for (std::size_t i = 0; i < e.calls().size(); ++i)
        s += (i ? ", " : "") + e.calls()[i].describe();
    return s + "]";
}

} // namespace engine
