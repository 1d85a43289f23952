/*
 * Turns the contact and trigger passes' queued events into calls on behaviours. Each event is
 * delivered in list order, first to the behaviours on the first collider's object, then to those
 * on the second's. Events hold weak handles, so a collider destroyed by an earlier callback makes
 * its later events drop out here. Trigger leaves caused by a departing object skip the queue and
 * reach one side directly.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine::physics_detail {
namespace {

const char* callback_name(EventKind kind) {
    switch (kind) {
    case EventKind::TriggerExit:
        return "on_trigger_exit";
    case EventKind::TriggerEnter:
        return "on_trigger_enter";
    case EventKind::CollisionEnter:
        return "on_collision_enter";
    }
    return "?";
}

// Tells every live behaviour on `self`'s object. The component list is copied: a callback may add
// components to its own object.
void notify(World& world, Collider& self, Collider& other, EventKind kind, const Collision* collision) {
    // The copied shared pointers also keep a component alive if a callback removes it mid-loop;
    // components added meanwhile are not told of this event.
    const std::vector<std::shared_ptr<Component>> components = self.game_object().components();
    for (const auto& component : components) {
        auto* b = dynamic_cast<Behaviour*>(component.get());
        // Checked just before each call, so a behaviour disabled by an earlier callback in this
        // loop is skipped.
        if (!b || !b->is_active_and_enabled()) continue;
        world.guarded(*b, callback_name(kind), [&] {
            switch (kind) {
            case EventKind::TriggerExit:
                b->on_trigger_exit(other);
                break;
            case EventKind::TriggerEnter:
                b->on_trigger_enter(other);
                break;
            case EventKind::CollisionEnter:
                // Only dispatch sends this kind, with a non-null collision; trigger kinds pass
                // null.
                b->on_collision_enter(*collision);
                break;
            }
        });
    }
}

} // namespace

void notify_exit(World& world, Collider& self, Collider& other) {
    notify(world, self, other, EventKind::TriggerExit, nullptr);
}

void dispatch(World& world, const std::vector<Event>& events) {
    for (const Event& e : events) {
        // Held until both sides are told, so neither Collider is freed during the callbacks.
        const std::shared_ptr<Collider> first = e.first.lock();
        const std::shared_ptr<Collider> second = e.second.lock();
        if (!first || !second) continue;
        if (e.kind != EventKind::CollisionEnter) {
            notify(world, *first, *second, e.kind, nullptr);
            notify(world, *second, *first, e.kind, nullptr);
            continue;
        }
        const Collision for_first{second.get(), second->attached_rigidbody(), e.point, e.normal, e.relative};
        // Negated so each side reads the event from its own view: if first falls at (0, -5, 0)
        // onto a resting second, second gets relative (0, 5, 0) and a normal pointing towards
        // itself.
        const Collision for_second{first.get(), first->attached_rigidbody(), e.point, -e.normal, -e.relative};
        notify(world, *first, *second, e.kind, &for_first);
        notify(world, *second, *first, e.kind, &for_second);
    }
}

} // namespace engine::physics_detail
