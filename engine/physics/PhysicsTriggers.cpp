#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/SureOverlap.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// Faces that merely touch do not put a collider inside a trigger; rounding alone would make a trigger
// zone standing on the floor "enter" the floor.
constexpr float kTriggerDepth = 1e-4f;
// Overlaps surely deeper than this are taken as inside without asking Bullet how deep: far above both
// the depth that counts and the accuracy of Bullet's answer, so both ways agree.
constexpr float kSureDepth = 0.02f;
// A swept collider counts as having crossed a trigger when it is this far past its first touch and
// inside it: one that slides along a trigger's face touches it without going in.
constexpr float kCrossingDepth = 0.01f;
// Crossings closer in time than this within one step count as at once, and go in creation order.
constexpr float kCrossingTimeGrain = 1.0f / 1024.0f;
constexpr float kNoMove = 1e-6f;
// A turning collider is looked at every this many radians of its turn (10 degrees), at most so often.
constexpr float kTurnStep = 0.1745f;
constexpr int kMaxTurnSteps = 18;

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < -kTriggerDepth) hit = true;
        return 0;
    }
};

// Pairs that are never inside each other: two solid colliders, parts of one object or one body.
bool excluded(const PhysicsShape& a, const PhysicsShape& b) {
    if (!a.trigger && !b.trigger) return true;
    if (&a.collider->game_object() == &b.collider->game_object()) return true;
    return a.attached && a.attached == b.attached;
}

const btVector3& low(const PhysicsShape& s) {
    return s.changed ? s.swept_min : s.aabb_min;
}
const btVector3& high(const PhysicsShape& s) {
    return s.changed ? s.swept_max : s.aabb_max;
}
bool boxes_meet(const btVector3& a_min, const btVector3& a_max, const btVector3& b_min,
                const btVector3& b_max) {
    for (int axis = 0; axis < 3; ++axis)
        if (a_min[axis] > b_max[axis] || b_min[axis] > a_max[axis]) return false;
    return true;
}

// A move that game code made by setting a transform, and so may jump any distance in one step; a
// dynamic body's own motion is left to the discrete test, as its steps are short and a teleport of it
// must not count as crossing what lies between.
Vec3 swept_move(const PhysicsShape& s) {
    if (!s.seen_by_triggers || !s.moved_by_transform) return Vec3(0.0f);
    return s.position - s.tested_position;
}

struct Timed {
    float time;
    PairKey key;
    Ref<Collider> first, second;
};

struct PairTest {
    PairKey key;
    PhysicsShape* first;
    PhysicsShape* second;
    bool inside = false;
    bool crossed = false; // went in and out again within the step
    float time = 0.0f;    // the fraction of the step's move at which it went in
};

class TriggerTester {
public:
    explicit TriggerTester(btCollisionWorld& world) : world_(world) {}

    PairTest test(PhysicsShape& a, PhysicsShape& b, bool was_inside) {
        PhysicsShape* first = a.serial < b.serial ? &a : &b;
        PhysicsShape* second = first == &a ? &b : &a;
        PairTest t{{first->serial, second->serial}, first, second};
        if (excluded(a, b)) return t;
        t.inside = boxes_meet(a.aabb_min, a.aabb_max, b.aabb_min, b.aabb_max) && overlapping(a, b);
        if (was_inside) return t; // staying in or leaving: where it went in no longer matters
        const Vec3 move_a = swept_move(a);
        const Vec3 move_b = swept_move(b);
        // A side that turned is looked at through its turn: a slide against its new pose alone would
        // meet a bat where it only arrives after the ball has gone by, or miss it where it was.
        const bool turns = std::max(turned_by(a), turned_by(b)) >= kTurnStep * 0.5f;
        if (glm::length(move_a - move_b) >= kNoMove && (t.inside || !turns)) {
            // Swept as one moving against the other standing at its new pose.
            const bool a_moves = glm::length(move_a) >= glm::length(move_b);
            PhysicsShape& mover = a_moves ? a : b;
            PhysicsShape& other = a_moves ? b : a;
            const Vec3 move = a_moves ? move_a - move_b : move_b - move_a;
            const float fraction = first_touch(mover, other, move);
            if (fraction >= 0.0f) {
                t.time = fraction;
                if (!t.inside) {
                    const float length = glm::length(move);
                    const float past = std::min(1.0f, fraction + kCrossingDepth / length);
                    const Vec3 at = mover.position - move * (1.0f - past);
                    t.crossed = overlapping_at(mover, to_bt(at, mover.rotation), other);
                }
                return t;
            }
        }
        if (!t.inside) {
            const float turned = turning_touch(a, b);
            if (turned >= 0.0f) {
                t.time = turned;
                t.crossed = true;
            }
        }
        return t;
    }

private:
    bool overlapping(PhysicsShape& a, PhysicsShape& b) {
        if (surely_overlapping(a.object, b.object, kSureDepth)) return true;
        OverlapCallback result;
        world_.contactPairTest(&a.object, &b.object, result);
        return result.hit;
    }

    bool overlapping_at(PhysicsShape& a, const btTransform& pose, PhysicsShape& b) {
        const btTransform was = a.object.getWorldTransform();
        a.object.setWorldTransform(pose);
        const bool hit = overlapping(a, b);
        a.object.setWorldTransform(was);
        return hit;
    }

    // The fraction of `move` (which ends at the mover's pose) at which the mover first touches the
    // other; negative when it never does.
    float first_touch(PhysicsShape& mover, PhysicsShape& other, Vec3 move) {
        if (!mover.shape->isConvex()) return -1.0f;
        const btTransform to = to_bt(mover.position, mover.rotation);
        btTransform from = to;
        from.setOrigin(to.getOrigin() - to_bt(move));
        return cast(mover, from, to, other);
    }

    // A turn is not a slide: a bat swung through a ball between two frames meets it only at poses in
    // between. The step is cut into parts of at most kTurnStep of turn; in each, both sides take the
    // part's end rotation and the one that moves more slides along its part of the move against the
    // other, so a ball that crosses the bat's path between two looks is still met. Returns the fraction
    // of the step at which they first overlap; negative when they never do, or when neither side
    // turned.
    float turning_touch(PhysicsShape& a, PhysicsShape& b) {
        const float turn = std::max(turned_by(a), turned_by(b));
        if (turn < kTurnStep * 0.5f) return -1.0f;
        const int parts = std::min(kMaxTurnSteps, static_cast<int>(std::ceil(turn / kTurnStep)) + 1);
        const btTransform was_a = a.object.getWorldTransform();
        const btTransform was_b = b.object.getWorldTransform();
        float found = -1.0f;
        for (int i = 1; i <= parts && found < 0.0f; ++i) {
            const float from = static_cast<float>(i - 1) / static_cast<float>(parts);
            const float to = static_cast<float>(i) / static_cast<float>(parts);
            const btTransform a_to = pose_between(a, to);
            const btTransform b_to = pose_between(b, to);
            a.object.setWorldTransform(a_to);
            b.object.setWorldTransform(b_to);
            // The end of the whole step is the pair's pose now, already tested by the caller.
            if (i < parts && overlapping(a, b)) {
                found = to;
                break;
            }
            const btVector3 part_a = a_to.getOrigin() - pose_between(a, from).getOrigin();
            const btVector3 part_b = b_to.getOrigin() - pose_between(b, from).getOrigin();
            const bool a_moves = part_a.length2() >= part_b.length2();
            PhysicsShape& mover = a_moves ? a : b;
            PhysicsShape& other = a_moves ? b : a;
            const btVector3 move = a_moves ? part_a - part_b : part_b - part_a;
            const float length = move.length();
            if (length < kNoMove || !mover.shape->isConvex()) continue;
            const btTransform mover_to = a_moves ? a_to : b_to;
            btTransform mover_from = mover_to;
            mover_from.setOrigin(mover_to.getOrigin() - move);
            // Where the other turns onto the mover's start of the part, a cast from inside sees nothing.
            mover.object.setWorldTransform(mover_from);
            if (overlapping(a, b)) {
                found = from;
                break;
            }
            const float touch = cast(mover, mover_from, mover_to, other);
            if (touch < 0.0f) continue;
            // In by the crossing depth, as a slide must be, and not merely along a face.
            const float past = std::min(1.0f, touch + kCrossingDepth / length);
            btTransform inside = mover_to;
            inside.setOrigin(mover_to.getOrigin() - move * (1.0f - past));
            mover.object.setWorldTransform(inside);
            if (overlapping(a, b)) found = from + (to - from) * touch;
        }
        a.object.setWorldTransform(was_a);
        b.object.setWorldTransform(was_b);
        return found;
    }

    // The fraction of the cast from `from` to `to` at which the mover first touches the other where it
    // stands; negative when it never does.
    static float cast(PhysicsShape& mover, const btTransform& from, const btTransform& to,
                      PhysicsShape& other) {
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(mover.shape.get()), from, to,
                                            &other.object, other.shape.get(),
                                            other.object.getWorldTransform(), result, 0.0f);
        return result.hasHit() ? static_cast<float>(result.m_closestHitFraction) : -1.0f;
    }

    // Radians the shape turned by its transform since the trigger pass last saw it.
    static float turned_by(const PhysicsShape& s) {
        if (!s.seen_by_triggers || !s.moved_by_transform) return 0.0f;
        const float d = std::min(1.0f, std::abs(glm::dot(s.tested_rotation, s.rotation)));
        return 2.0f * std::acos(d);
    }

    static btTransform pose_between(const PhysicsShape& s, float at) {
        if (!s.seen_by_triggers || !s.moved_by_transform) return to_bt(s.position, s.rotation);
        return to_bt(glm::mix(s.tested_position, s.position, at),
                     glm::slerp(s.tested_rotation, s.rotation, at));
    }

    btCollisionWorld& world_;
};

} // namespace

// Only pairs with a side that moved or changed since the last pass are tested; the rest keep what
// they were. Leaves come first, in creation order; then enters in the order they were crossed within
// the step; then the leaves of triggers crossed right through.
void PhysicsWorld::Impl::collect_triggers(std::vector<Event>& events) {
    std::vector<PairKey> leaving;
    if (!left_serials.empty()) {
        // A collider that came back before this step is tested again like any other.
        const auto gone = [&](std::uint64_t serial) {
            return std::binary_search(left_serials.begin(), left_serials.end(), serial) &&
                   !shape_by_serial(serial);
        };
        for (const Overlap& o : overlaps)
            if (gone(o.key.first) || gone(o.key.second)) leaving.push_back(o.key);
    }

    std::vector<PhysicsShape*> changed, triggers;
    for (auto& s : shapes) {
        if (!s->collider) continue;
        if (s->changed) changed.push_back(s.get());
        if (s->trigger) triggers.push_back(s.get());
    }
    const auto stored = [&](const PairKey& key) {
        auto it = std::lower_bound(overlaps.begin(), overlaps.end(), key,
                                   [](const Overlap& o, const PairKey& k) { return o.key < k; });
        return it != overlaps.end() && it->key == key;
    };

    TriggerTester tester(bt->world);
    std::vector<PairTest> tests;
    for (PhysicsShape* c : changed) {
        const auto consider = [&](PhysicsShape& o) {
            if (!o.collider || &o == c) return;
            if (o.changed && o.serial < c->serial) return; // tested from its side
            if (excluded(*c, o)) return;
            if (!boxes_meet(low(*c), high(*c), low(o), high(o))) return;
            const PairKey key{std::min(c->serial, o.serial), std::max(c->serial, o.serial)};
            tests.push_back(tester.test(*c, o, stored(key)));
        };
        if (c->trigger) {
            for (auto& o : shapes)
                consider(*o);
        } else {
            for (PhysicsShape* o : triggers)
                consider(*o);
        }
    }
    const auto by_key = [](const PairTest& x, const PairTest& y) { return x.key < y.key; };
    std::sort(tests.begin(), tests.end(), by_key);
    // Pairs inside each other whose side changed in a way that took them out of every candidate list.
    const std::size_t tested = tests.size();
    for (const Overlap& o : overlaps) {
        PhysicsShape* a = shape_by_serial(o.key.first);
        PhysicsShape* b = shape_by_serial(o.key.second);
        if (!a || !b || !(a->changed || b->changed)) continue;
        const PairTest probe{o.key, nullptr, nullptr};
        if (std::binary_search(tests.begin(), tests.begin() + static_cast<long>(tested), probe, by_key))
            continue;
        tests.push_back(tester.test(*a, *b, true));
    }

    std::vector<Timed> entering, crossing;
    for (const PairTest& t : tests) {
        const bool was = stored(t.key);
        if (was && !t.inside) leaving.push_back(t.key);
        if (was || !(t.inside || t.crossed)) continue;
        const Timed timed{std::floor(t.time / kCrossingTimeGrain), t.key, ref_to(t.first->collider),
                          ref_to(t.second->collider)};
        entering.push_back(timed);
        if (!t.inside) crossing.push_back(timed);
    }
    for (PhysicsShape* c : changed) {
        c->tested_position = c->position;
        c->tested_rotation = c->rotation;
        c->seen_by_triggers = true;
        c->changed_for_triggers = false;
        c->changed = false;
    }
    if (leaving.empty() && entering.empty()) return;

    std::sort(leaving.begin(), leaving.end());
    const auto in_order = [](const Timed& x, const Timed& y) {
        return x.time != y.time ? x.time < y.time : x.key < y.key;
    };
    std::sort(entering.begin(), entering.end(), in_order);
    std::sort(crossing.begin(), crossing.end(), in_order);

    std::vector<Overlap> now;
    now.reserve(overlaps.size() + entering.size());
    for (Overlap& o : overlaps) {
        if (std::binary_search(leaving.begin(), leaving.end(), o.key))
            events.push_back({EventKind::TriggerExit, o.first, o.second});
        else
            now.push_back(std::move(o));
    }
    for (const Timed& t : entering) {
        events.push_back({EventKind::TriggerEnter, t.first, t.second});
        const bool through =
            std::any_of(crossing.begin(), crossing.end(), [&](const Timed& c) { return c.key == t.key; });
        if (!through) now.push_back({t.key, t.first, t.second});
    }
    for (const Timed& t : crossing)
        events.push_back({EventKind::TriggerExit, t.first, t.second});
    std::sort(now.begin(), now.end(), [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
    overlaps = std::move(now);
}

// Leaves are told now, while the leaving collider still exists; only the side that stays hears it.
void PhysicsWorld::Impl::forget_overlaps_of(GameObject& object) {
    if (overlaps.empty()) return;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> leaves; // (staying, leaving)
    std::erase_if(overlaps, [&](const Overlap& o) {
        const std::shared_ptr<Collider> first = o.first.lock();
        const std::shared_ptr<Collider> second = o.second.lock();
        const bool first_goes = !first || &first->game_object() == &object;
        const bool second_goes = !second || &second->game_object() == &object;
        if (!first_goes && !second_goes) return false;
        if (first && second && first_goes != second_goes)
            leaves.push_back(first_goes ? std::pair{o.second, o.first} : std::pair{o.first, o.second});
        return true;
    });
    for (const auto& [staying, leaving] : leaves) {
        const std::shared_ptr<Collider> s = staying.lock();
        const std::shared_ptr<Collider> l = leaving.lock();
        if (s && l) notify_exit(host, *s, *l);
    }
}

} // namespace engine
