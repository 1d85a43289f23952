/*
 * Tests built scene objects against the demands their classes declare by name: animator states and
 * parameters, components inside children, references that must not switch their owner off, and
 * operations that an event has to call. Construction flattens the object trees into one list of
 * components and one list of event calls. The run then gathers the controllers that components
 * hand over, and only afterwards tests each component against those three shared lists. Nothing is
 * returned: each fault goes into the builder's errors, so a caller reads those after the check.
 * The lists hold plain pointers into the trees, which must stay alive and unchanged meanwhile.
 */
#include "app/tools/SceneDemands.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Event.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/io/SceneBuilder.h"

#include <algorithm>
#include <any>
#include <functional>
#include <string>

namespace app {

namespace {

using engine::Component;
using engine::GameObject;
using Controller = std::shared_ptr<const engine::AnimatorController>;

// Climbs the parent chain from `object`, which counts as holding itself. The switched-off check
// relies on that to catch a component that names its own object.
bool holds(const GameObject& outer, const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &outer) return true;
    return false;
}

// Visits the object itself before its descendants, so a search through a child also covers that
// child. The visitor cannot stop the walk early.
void each_object(const GameObject& object, const std::function<void(const GameObject&)>& visit) {
    visit(object);
    for (const auto& child : object.children())
        each_object(*child, visit);
}

// Cuts a path at its dots: "a.b" gives "a" and "b". An empty path still gives one empty hop rather
// than none, so following it looks for a field with an empty name.
std::vector<std::string> split(const std::string& via) {
    std::vector<std::string> hops;
    std::size_t start = 0;
    for (std::size_t dot; (dot = via.find('.', start)) != std::string::npos; start = dot + 1)
        hops.push_back(via.substr(start, dot - start));
    hops.push_back(via.substr(start));
    return hops;
}

class DemandCheck {
public:
    DemandCheck(const std::vector<std::shared_ptr<GameObject>>& roots, engine::SceneBuilder& builder)
        : builder_(builder) {
        for (const auto& root : roots)
            each_object(*root, [this](const GameObject& o) {
                for (const auto& c : o.components())
                    if (c->class_info()) {
                        // Components without class info are left out here, which is why the other
                        // methods dereference class_info() of a listed component without testing
                        // it.
                        components_.push_back(c.get());
                        collect_calls(*c);
                    }
            });
    }

    void run() {
        // Every hand-over is known before any animator is asked: the giver may sit anywhere.
        for (const Component* c : components_)
            for (const auto& h : c->class_info()->demands.hand_offs)
                collect(*c, h);
        for (const Component* c : components_) {
            const engine::Demands& d = c->class_info()->demands;
            for (const auto& a : d.animators)
                check(*c, a);
            for (const auto& ch : d.children)
                check(*c, ch);
            for (const auto& field : d.switched_off)
                check_switched_off(*c, field);
            for (const auto& op : d.wired)
                check_wired(*c, op);
        }
    }

private:
    // `component` is the class the call is addressed to, which may be a base of the class of the
    // component that answers it.
    struct Call {
        const GameObject* object;
        const engine::ClassInfo* component;
        std::string op;
    };

    // One controller that the Animator on `to` may receive at run time. `child` is the part of the
    // scene it belongs to when controllers are paired with the children of a container.
    struct HandOff {
        const GameObject* to;
        const GameObject* child; // nullptr: given whatever is on show
        Controller controller;
    };

    // Every call an event of `c` makes, as (object, class, operation).
    void collect_calls(const Component& c) {
        for (const auto& field : c.class_info()->fields) {
            if (field.type != "event" || !field.value) continue;
            // The event pointer below points into this copy, so the copy has to live as long as
            // the loop over its calls.
            const std::any value = field.value(c);
            if (const auto* event = std::any_cast<engine::Event>(&value))
                for (const auto& call : event->calls())
                    if (call.component && call.operation)
                        calls_.push_back({call.target.try_get(), call.component, call.operation->name});
        }
    }

    void check_wired(const Component& c, const std::string& op) {
        const bool called = std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
            // The component's class must be the called class or derive from it, so a call
            // addressed to a base class satisfies a derived component, but not the reverse. Two
            // components of the same class on one object are both satisfied by a single call.
            return call.object == &c.game_object() && call.op == op &&
                   c.class_info()->is_a(call.component->type);
        });
        if (!called)
            fault(c, c.class_info()->name + "." + op +
                         " is called by no event in the scene, and only the scene's wiring calls it");
    }

    void fault(const Component& c, const std::string& what) { builder_.fault_at(c.game_object(), what); }

    // The field `name` on `object`: `first`'s own class before the other components there.
    static std::pair<const Component*, const engine::FieldInfo*>
    field_on(const GameObject& object, const Component* first, const std::string& name) {
        // The asker's own field wins over a field of the same name on a neighbouring component,
        // whatever the component order.
        if (first)
            if (const auto* f = first->class_info()->find_field(name)) return {first, f};
        for (const auto& c : object.components())
            if (c->class_info())
                if (const auto* f = c->class_info()->find_field(name)) return {c.get(), f};
        return {nullptr, nullptr};
    }

    // The objects `via` leads to from `from`, unset references passed over; false after reporting a
    // field no component has, which is a fault of the declaration rather than of the scene.
    bool follow(const Component& from, const std::string& via, std::vector<const GameObject*>& out) {
        // The set of objects reached so far, replaced at each hop. With "a.b", if `a` refers to
        // two objects and `b` on each refers to three, six entries come out; an object reached
        // twice is listed twice.
        std::vector<std::pair<const GameObject*, const Component*>> at{{&from.game_object(), &from}};
        for (const std::string& hop : split(via)) {
            std::vector<std::pair<const GameObject*, const Component*>> next;
            for (const auto& [object, first] : at) {
                const auto [owner, field] = field_on(*object, first, hop);
                // One object without the field fails the whole path. `out` is filled only after
                // the last hop, so a failed call leaves it as it was.
                if (!field || !field->targets) {
                    fault(from, from.class_info()->name + " asks through " + engine::quote(via) +
                                    ", but no " + "component of " + object->path() + " has a field " +
                                    engine::quote(hop) + " that refers to objects");
                    return false;
                }
                for (GameObject* o : field->targets(*owner))
                    if (o) next.emplace_back(o, nullptr);
            }
            at = std::move(next);
        }
        for (const auto& [object, first] : at)
            out.push_back(object);
        return true;
    }

    // Null means either that a fault was already reported or that the references are unset, so
    // callers return quietly on it. When the path leads to several objects, the first is used.
    const GameObject* follow_one(const Component& from, const std::string& via) {
        std::vector<const GameObject*> objects;
        if (!follow(from, via, objects) || objects.empty()) return nullptr;
        return objects.front();
    }

    void collect(const Component& giver, const engine::ControllerHandOff& h) {
        const std::string& cls = giver.class_info()->name;
        const auto [owner, field] = field_on(giver.game_object(), &giver, h.list);
        // A missing or unreadable field becomes an empty value, so the cast below fails for it
        // just as it does for a field of another type, and one fault covers all these cases.
        const std::any value = field && field->value ? field->value(*owner) : std::any();
        const auto* list = std::any_cast<std::vector<Controller>>(&value);
        if (!list)
            return fault(giver, cls + " hands controllers from " + engine::quote(h.list) +
                                    ", which is no list of controllers");
        std::vector<const GameObject*> targets;
        if (!follow(giver, h.to, targets)) return;
        const GameObject* container = h.per_child_of.empty() ? nullptr : follow_one(giver, h.per_child_of);
        for (const GameObject* to : targets) {
            // Without a container, each set controller in the list may reach each target,
            // whichever part of the scene is asking.
            if (h.per_child_of.empty()) {
                for (const Controller& c : *list)
                    if (c) hand_offs_.push_back({to, nullptr, c});
                continue;
            }
            if (!container) continue;
            for (std::size_t i = 0; i < container->child_count(); ++i) {
                const GameObject& child = *container->children()[i];
                // Controllers pair with children by index. With three children and a list of two,
                // children 0 and 1 get theirs and child 2 is a fault, as is an empty entry;
                // entries beyond the last child are ignored.
                const Controller c = i < list->size() ? (*list)[i] : nullptr;
                if (!c) {
                    fault(giver, cls + "." + h.list + " has no controller for " + child.path() + ", child " +
                                     std::to_string(i) + " of " + cls + "." + h.per_child_of);
                    continue;
                }
                hand_offs_.push_back({to, &child, c});
            }
        }
    }

    // What the Animator on `to` may carry when a component on `asker` asks it for a name: what is
    // handed to it for the part of the scene the asker is in (or for any part, from outside them
    // all), else its own controller.
    std::vector<Controller> controllers(const engine::Animator& animator, const GameObject& to,
                                        const GameObject& asker) const {
        std::vector<Controller> always, scoped, any_child;
        for (const HandOff& h : hand_offs_) {
            if (h.to != &to) continue;
            if (!h.child)
                always.push_back(h.controller);
            else {
                any_child.push_back(h.controller);
                // The asker is inside this child or is the child itself.
                if (holds(*h.child, asker)) scoped.push_back(h.controller);
            }
        }
        std::vector<Controller> out = always;
        // If children A and B are paired with controllers X and Y, an asker under A is held to X
        // alone, while an asker outside both is held to X and Y, since either may be in place.
        const auto& per_child = scoped.empty() ? any_child : scoped;
        out.insert(out.end(), per_child.begin(), per_child.end());
        // The Animator's own controller counts only when nothing is handed to it.
        if (out.empty() && animator.controller()) out.push_back(animator.controller());
        std::vector<Controller> unique;
        // The same controller can be handed over several times; keeping it once stops the same
        // missing name from being reported repeatedly.
        for (const Controller& c : out)
            if (std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
        return unique;
    }

    void check(const Component& asker, const engine::AnimatorDemand& d) {
        if (d.states.empty() && d.parameters.empty()) return;
        std::vector<const GameObject*> objects;
        if (!follow(asker, d.via, objects)) return;
        const std::string& cls = asker.class_info()->name;
        const std::string what = d.states.empty() ? "sets parameter" : "plays state";
        // Used in the faults raised before a controller is looked at, which name one example only.
        // The early return above ensures that the list read here has an entry.
        const std::string first = d.states.empty() ? d.parameters.front() : d.states.front();
        for (const GameObject* to : objects) {
            const auto* animator = to->get_component<engine::Animator>();
            if (!animator) {
                // A demand marked `if_animated` accepts a target without an Animator, but one that
                // has an Animator is still checked in full.
                if (!d.if_animated)
                    fault(asker, cls + " " + what + " " + engine::quote(first) + " on " + to->path() +
                                     ", which has no Animator");
                continue;
            }
            const std::vector<Controller> carried = controllers(*animator, *to, asker.game_object());
            if (carried.empty()) {
                fault(asker, cls + " " + what + " " + engine::quote(first) + " on " + to->path() +
                                 ", whose Animator is never given a controller");
                continue;
            }
            // Every controller the Animator may carry must have every name, so one lacking it is a
            // fault even if the others have it.
            for (const Controller& c : carried) {
                for (const std::string& s : d.states)
                    if (c->find_state(s) < 0)
                        fault(asker, cls + " plays state " + engine::quote(s) + " on " + to->path() +
                                         ": controller " + engine::quote(c->name) + " has no state " +
                                         engine::quote(s));
                for (const std::string& p : d.parameters)
                    if (c->find_parameter(p) < 0)
                        fault(asker, cls + " sets parameter " + engine::quote(p) + " on " + to->path() +
                                         ": controller " + engine::quote(c->name) + " has no parameter " +
                                         engine::quote(p));
            }
        }
    }

    void check(const Component& owner, const engine::ChildDemand& d) {
        const std::string& cls = owner.class_info()->name;
        const engine::ClassInfo* wanted = builder_.registry().find(d.component);
        // Looked up before the container, so an unknown class is reported even where the field is
        // unset.
        if (!wanted)
            return fault(owner, cls + " expects a component of unknown class " + engine::quote(d.component));
        const GameObject* container = follow_one(owner, d.field);
        if (!container) return;
        for (const auto& child : container->children()) {
            bool found = false;
            each_object(*child, [&](const GameObject& o) {
                // The name and the component must be on the same object, anywhere in the child's
                // subtree. An empty name accepts any object, and once a match is found the
                // remaining visits do nothing.
                if (found || (!d.object.empty() && o.name() != d.object)) return;
                for (const auto& c : o.components())
                    found = found || (c->class_info() && c->class_info()->is_a(wanted->type));
            });
            if (found) continue;
            const std::string missing =
                d.object.empty() ? d.component
                                 : "object named " + engine::quote(d.object) + " with a " + d.component;
            // Placed on the child that lacks the component, not on the owner that needs it.
            builder_.fault_at(*child, "holds no " + missing + ", which " + cls + " on " +
                                          owner.game_object().path() + " needs in every child of " + cls +
                                          "." + d.field);
        }
    }

    void check_switched_off(const Component& owner, const std::string& field_name) {
        const std::string& cls = owner.class_info()->name;
        const auto [component, field] = field_on(owner.game_object(), &owner, field_name);
        if (!field || !field->targets)
            return fault(owner, cls + " switches off " + engine::quote(field_name) +
                                    ", which is no field of it that refers to objects");
        const std::vector<GameObject*> targets = field->targets(*component);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const GameObject* t = targets[i];
            // Only the owner's object and its ancestors matter, because switching one of those off
            // takes the owner with it. Siblings and descendants pass.
            if (!t || !holds(*t, owner.game_object())) continue;
            // An array names the index even when it has one element, giving "entry 0 is"; a single
            // reference gives "it is".
            const std::string entry = targets.size() > 1 || field->type == "array"
                                          ? cls + "." + field_name + ": entry " + std::to_string(i) + " is "
                                          : cls + "." + field_name + ": it is ";
            fault(owner, entry +
                             (t == &owner.game_object() ? "this object itself"
                                                        : t->path() + ", which holds this object") +
                             ": switching it off switches " + cls + " off too");
        }
    }

    engine::SceneBuilder& builder_;
    std::vector<const Component*> components_;
    std::vector<HandOff> hand_offs_;
    std::vector<Call> calls_;
};

} // namespace

// The checker lives only for this call, so its pointers into `roots` do not outlast it.
void check_demands(const std::vector<std::shared_ptr<GameObject>>& roots, engine::SceneBuilder& builder) {
    DemandCheck(roots, builder).run();
}

} // namespace app
