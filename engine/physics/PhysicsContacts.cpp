#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

using namespace physics_detail;

namespace {

// Points farther apart than this are Bullet's predictive contacts for swept bodies, not touches.
constexpr float kTouchDistance = 0.01f;

Vec3 impact_velocity(const PhysicsShape& s) {
    return s.body ? s.body->impact_velocity : Vec3(0.0f);
}

// The Bullet object a shape takes part in contacts through.
const btCollisionObject& bullet_object(const PhysicsShape& s) {
    return s.body ? *s.body->body : s.object;
}

} // namespace

PhysicsShape* PhysicsWorld::Impl::shape_of(const btCollisionObject* object, int index) const {
    if (object->getUserIndex() == kColliderTag) return static_cast<PhysicsShape*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyTag) return nullptr;
    const PhysicsBody& b = *static_cast<const PhysicsBody*>(object->getUserPointer());
    if (b.members.size() == 1) return b.members[0];
    if (index >= 0 && static_cast<std::size_t>(index) < b.members.size())
        return b.members[static_cast<std::size_t>(index)];
    return nullptr;
}

// The one shape an object stands for whatever the point, with its serial, or nullptr when that
// depends on the point.
PhysicsShape* PhysicsWorld::Impl::single_shape(const btCollisionObject* object, std::uint64_t& serial) const {
    if (object->getUserIndex() == kColliderTag) {
        auto* s = static_cast<PhysicsShape*>(object->getUserPointer());
        serial = s->serial;
        return s;
    }
    if (object->getUserIndex() != kBodyTag) return nullptr;
    const PhysicsBody& b = *static_cast<const PhysicsBody*>(object->getUserPointer());
    // A body a collider left since it was built is looked up point by point, as a compound is.
    if (b.dirty || !b.single) return nullptr;
    serial = b.single_serial;
    return b.single;
}

// A swept body meets what it is about to hit one step early, through a predictive contact that
// already slows it; the speed at impact is the one from that first sighting.
//
// Pairs with both sides asleep are left as they were: Bullet keeps their manifolds untouched, so
// only pairs with a side awake are looked at again.
void PhysicsWorld::Impl::collect_contacts(std::vector<Event>& events) {
    if (!left_serials.empty()) {
        // A collider that left and came back before this step keeps its contacts.
        const auto left = [&](std::uint64_t serial) {
            return std::binary_search(left_serials.begin(), left_serials.end(), serial);
        };
        std::erase_if(contacts, [&](Contact& c) {
            if (!left(c.key.first) && !left(c.key.second)) return false;
            c.first = shape_by_serial(c.key.first);
            c.second = shape_by_serial(c.key.second);
            return !c.first || !c.second;
        });
        left_serials.clear();
    }
    if (awake_after_step == 0) {
        // Everything asleep: every pair is as it was and none is closing in, so the manifolds, one
        // per resting body, are not visited at all.
        approaching.clear();
        touch_keys.clear();
        touch_order.clear();
        return;
    }
    std::vector<Touch>& raw = raw_touches;
    raw.clear();
    closing.clear();
    const auto earlier_approach = [&](const PairKey& key) -> const Approach* {
        auto it = std::lower_bound(approaching.begin(), approaching.end(), key,
                                   [](const Approach& a, const PairKey& k) { return a.key < k; });
        return it != approaching.end() && it->key == key ? &*it : nullptr;
    };
    const int manifolds = bt->dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = bt->dispatcher.getManifoldByIndexInternal(i);
        // Pairs whose bounds merely overlap have no points: most of them.
        if (m->getNumContacts() == 0) continue;
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
        // A body of one collider names it for every point; only compounds need each point's part.
        std::uint64_t serial0 = 0, serial1 = 0;
        PhysicsShape* const whole0 = single_shape(m->getBody0(), serial0);
        PhysicsShape* const whole1 = single_shape(m->getBody1(), serial1);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& point = m->getContactPoint(j);
            PhysicsShape* a = whole0 ? whole0 : shape_of(m->getBody0(), point.m_index0);
            PhysicsShape* b = whole1 ? whole1 : shape_of(m->getBody1(), point.m_index1);
            if (!a || !b || a == b) continue;
            std::uint64_t serial_a = whole0 ? serial0 : a->serial;
            std::uint64_t serial_b = whole1 ? serial1 : b->serial;
            const bool flipped = serial_a > serial_b;
            if (flipped) {
                std::swap(a, b);
                std::swap(serial_a, serial_b);
            }
            const PairKey key{serial_a, serial_b};
            if (point.getDistance() > kTouchDistance) {
                const Approach* seen = earlier_approach(key);
                closing.push_back({key, seen ? seen->velocity : impact_velocity(*a) - impact_velocity(*b)});
                continue;
            }
            raw.push_back({key, a, b, &point, flipped});
        }
    }
    // Sorted by pair through an index. The dispatcher keeps its manifolds in the same order from step
    // to step, so the order found last time usually holds and the sort is skipped.
    const bool same_pairs = raw.size() == touch_keys.size() &&
                            std::equal(raw.begin(), raw.end(), touch_keys.begin(),
                                       [](const Touch& t, const PairKey& k) { return t.key == k; });
    if (!same_pairs) {
        touch_keys.resize(raw.size());
        touch_order.resize(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            touch_keys[i] = raw[i].key;
            touch_order[i] = static_cast<std::uint32_t>(i);
        }
        std::sort(touch_order.begin(), touch_order.end(), [&](std::uint32_t x, std::uint32_t y) {
            return raw[x].key != raw[y].key ? raw[x].key < raw[y].key : x < y;
        });
    }
    // The deepest point of each pair stands for it.
    touching.clear();
    for (const std::uint32_t i : touch_order) {
        const Touch& t = raw[i];
        if (!touching.empty() && touching.back().key == t.key) {
            if (t.point->getDistance() < touching.back().point->getDistance()) touching.back() = t;
            continue;
        }
        touching.push_back(t);
    }
    std::sort(closing.begin(), closing.end(),
              [](const Approach& x, const Approach& y) { return x.key < y.key; });
    closing.erase(std::unique(closing.begin(), closing.end(),
                              [](const Approach& x, const Approach& y) { return x.key == y.key; }),
                  closing.end());

    std::vector<Contact>& now = next_contacts;
    now.clear();
    auto held = contacts.begin();
    const auto keep_sleeping_up_to = [&](const PairKey& key) {
        for (; held != contacts.end() && held->key < key; ++held)
            if (!bullet_object(*held->first).isActive() && !bullet_object(*held->second).isActive())
                now.push_back(*held);
    };
    for (const Touch& touch : touching) {
        keep_sleeping_up_to(touch.key);
        now.push_back({touch.key, touch.first, touch.second});
        if (held != contacts.end() && held->key == touch.key) {
            ++held;
            continue;
        }
        const btManifoldPoint& p = *touch.point;
        // Bullet's normal points from body 1 towards body 0.
        const Vec3 normal = to_vec(p.m_normalWorldOnB) * (touch.flipped ? -1.0f : 1.0f);
        const Vec3 point = to_vec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        const Approach* seen = earlier_approach(touch.key);
        const Vec3 relative =
            seen ? seen->velocity : impact_velocity(*touch.first) - impact_velocity(*touch.second);
        events.push_back({EventKind::CollisionEnter, ref_to(touch.first->collider),
                          ref_to(touch.second->collider), point, normal, relative});
    }
    keep_sleeping_up_to({~std::uint64_t(0), ~std::uint64_t(0)});
    contacts.swap(now);
    // Pairs touching now are no longer approaching.
    std::erase_if(closing, [&](const Approach& a) {
        return std::binary_search(touching.begin(), touching.end(),
                                  Touch{a.key, nullptr, nullptr, nullptr, false},
                                  [](const Touch& x, const Touch& y) { return x.key < y.key; });
    });
    approaching.swap(closing);
}

} // namespace engine
