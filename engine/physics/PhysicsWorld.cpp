#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsImpl.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

using namespace physics_detail;

namespace {

// How far around a static collider that moved or vanished sleeping bodies are woken.
constexpr float kWakeMargin = 0.05f;

struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Forced activation skips Bullet's own test for static and kinematic objects, so that test
        // is made here. It also restarts the body's sleep timer.
        if (object && !object->isStaticOrKinematicObject()) object->activate(true);
        return true;
    }
};

// The contacts are kept in the dispatcher's own growing pools, so the configuration's fixed ones,
// which its constructor fills whole, are made as small as it allows.
std::unique_ptr<btDefaultCollisionConfiguration> make_configuration() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1;
    return std::make_unique<btDefaultCollisionConfiguration>(info);
}

// The dispatcher outlives every clear, so what it is told here holds for each world built on it.
std::unique_ptr<ContactDispatcher> make_dispatcher(btDefaultCollisionConfiguration& configuration) {
    auto dispatcher = std::make_unique<ContactDispatcher>(configuration);
    // A ball on a box, the most common touch of all, by Bullet's exact sphere-box test: the
    // general convex one it would use otherwise costs some ten times as much for the same contact.
    static btSphereBoxCollisionAlgorithm::CreateFunc sphere_box;
    static btSphereBoxCollisionAlgorithm::CreateFunc box_sphere = [] {
        btSphereBoxCollisionAlgorithm::CreateFunc swapped;
        swapped.m_swapped = true;
        return swapped;
    }();
    dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box);
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere);
    return dispatcher;
}

} // namespace

BulletWorld::BulletWorld(btDefaultCollisionConfiguration& shapes, ContactDispatcher& contacts)
    : configuration(shapes), dispatcher(contacts) {
    world.setGravity(btVector3(0, 0, 0)); // applied with the other velocity changes
    // Penetration is pushed out without adding speed, so a landed ball lies still at once.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    // Sleeping and static objects keep their bounds; whatever moves one wakes it or updates it.
    world.setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() {
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    // Each removal shortens this same array, so the loop takes the last pair until none is left.
    // The dispatcher is still alive here, as members are destroyed after this body.
    while (pairs.size() > 0) {
        btBroadphasePair& last = pairs[pairs.size() - 1];
        cache->removeOverlappingPair(last.m_pProxy0, last.m_pProxy1, &dispatcher);
    }
    // The world's own destructor then frees each object's proxy with no pairs left to scan, and the
    // dispatcher is left as empty as a new one.
}

PhysicsWorld::Impl::Impl(World& world)
    : host(world), configuration(make_configuration()), dispatcher(make_dispatcher(*configuration)),
      bt(std::make_unique<BulletWorld>(*configuration, *dispatcher)) {}

PhysicsWorld::Impl::~Impl() {
    bt.reset(); // before the objects it points at
}

// Has to run before the object leaves Bullet or loses its old pose, or bodies asleep on it would
// stay hanging in the air. The test is on bounds, not on contact: with a top at y = 1, a sleeper
// whose bounds start at 1.04 is woken too. An object without a shape has no bounds and wakes
// nothing.
void PhysicsWorld::Impl::wake_around(const btCollisionObject& object) {
    if (!object.getCollisionShape()) return;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
    WakeCallback wake;
    bt->broadphase.aabbTest(lo - margin, hi + margin, wake);
}

void PhysicsWorld::Impl::wake_all() {
    for (auto& b : bodies)
        if (b->rigidbody && b->body) b->body->activate(true);
    woke_all = true;
}

void PhysicsWorld::Impl::add_shape(Collider& collider) {
    auto s = make_pooled<PhysicsShape>(shape_records);
    s->collider = &collider;
    s->serial = collider.physics_serial_;
    s->object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    s->object.setUserPointer(s.get());
    s->object.setUserIndex(kColliderTag);
    if (!shapes.empty() && shapes.back()->serial > s->serial) shapes_unsorted = true;
    collider.physics_shape_ = s.get();
    shapes.push_back(std::move(s));
    colliders_changed = true;
}

void PhysicsWorld::Impl::remove_shape(Collider& collider) {
    PhysicsShape* s = collider.physics_shape_;
    collider.physics_shape_ = nullptr;
    if (!s) return;
    if (ending) {
        s->collider = nullptr;
        ++gone_shapes;
        return;
    }
    if (s->in_world && !clearing) {
        wake_around(s->object);
        bt->world.removeCollisionObject(&s->object);
        s->in_world = false;
    }
    if (s->body) {
        s->body->dirty = true;
        std::replace(s->body->members.begin(), s->body->members.end(), s,
                     static_cast<PhysicsShape*>(nullptr));
        s->body = nullptr;
    }
    s->collider = nullptr;
    ++gone_shapes;
    left_serials.push_back(s->serial);
}

void PhysicsWorld::Impl::add_body(Rigidbody& rigidbody) {
    auto b = make_pooled<PhysicsBody>(body_records);
    b->rigidbody = &rigidbody;
    b->object = &rigidbody.game_object();
    b->transform = &b->object->transform();
    if (!bodies.empty() && bodies.back()->rigidbody &&
        bodies.back()->rigidbody->physics_serial_ > rigidbody.physics_serial_)
        bodies_unsorted = true;
    rigidbody.physics_body_ = b.get();
    bodies.push_back(std::move(b));
}

void PhysicsWorld::Impl::remove_body(Rigidbody& rigidbody) {
    PhysicsBody* b = rigidbody.physics_body_;
    rigidbody.physics_body_ = nullptr;
    if (!b) return;
    if (ending) {
        b->rigidbody = nullptr;
        ++gone_bodies;
        return;
    }
    if (b->in_world && !clearing) {
        wake_around(*b->body);
        bt->world.removeRigidBody(&*b->body);
        b->in_world = false;
    }
    for (PhysicsShape* s : b->members) {
        if (s && s->body == b) s->body = nullptr;
        // Its record is freed, and a body made later may take its address.
        if (s && s->built_into == b) s->built_into = nullptr;
    }
    b->rigidbody = nullptr;
    ++gone_bodies;
}

void PhysicsWorld::Impl::compact() {
    if (gone_shapes > 0) {
        std::erase_if(shapes, [](const auto& s) { return s->collider == nullptr; });
        gone_shapes = 0;
    }
    if (gone_bodies > 0) {
        const auto gone = [](const PhysicsBody* b) { return b->rigidbody == nullptr; };
        std::erase_if(moved_before, gone);
        std::erase_if(changed_bodies, gone);
        std::erase_if(sped, gone);
        std::erase_if(kinematic_bodies, gone);
        // Bodies also go when Bullet still knows them only during a clear, which drops Bullet first.
        std::erase_if(bodies, [](const auto& b) { return b->rigidbody == nullptr; });
        gone_bodies = 0;
    }
    if (shapes_unsorted) {
        std::stable_sort(shapes.begin(), shapes.end(),
                         [](const auto& a, const auto& b) { return a->serial < b->serial; });
        shapes_unsorted = false;
    }
    if (bodies_unsorted) {
        std::stable_sort(bodies.begin(), bodies.end(), [](const auto& a, const auto& b) {
            return a->rigidbody->physics_serial_ < b->rigidbody->physics_serial_;
        });
        bodies_unsorted = false;
    }
}

void PhysicsWorld::Impl::drop_bullet() {
    bt.reset();
    // What left is freed before what stays is looked at, so the records that go are read once.
    compact();
    for (auto& s : shapes)
        s->in_world = false;
    for (auto& b : bodies) {
        b->in_world = false;
        b->written = false;
        b->drawn_between = false;
    }
    // Contacts and overlaps between what stays are kept: the pairs are still touching after the drop.
    approaching.clear();
    moved_before.clear();
    std::erase_if(shared_shapes, [](const auto& entry) { return entry.second.expired(); });
    bt = std::make_unique<BulletWorld>(*configuration, *dispatcher);
}

// A binary search, so it counts on the order that compact() restores. An unknown serial and a
// shape whose collider has been removed both give null.
PhysicsShape* PhysicsWorld::Impl::shape_by_serial(std::uint64_t serial) const {
    auto it = std::lower_bound(shapes.begin(), shapes.end(), serial,
                               [](const auto& s, std::uint64_t value) { return s->serial < value; });
    return it != shapes.end() && (*it)->serial == serial && (*it)->collider ? it->get() : nullptr;
}

void PhysicsWorld::Impl::step(Vec3 gravity) {
    compact();
    poses_unchanged =
        structure_seen == host.structure_version() && writes_seen == Transform::watched_writes();
    const bool shapes_same = poses_unchanged && !colliders_changed;
    if (!shapes_same) {
        prepare_shapes();
        ++shape_passes;
    }
    prepare_bodies(gravity, !shapes_same || !changed_bodies.empty() || woke_all);
    bt->world.stepSimulation(kStep, 0);
    hurry_still_bodies();
    write_back();
    std::sort(left_serials.begin(), left_serials.end()); // looked up by both passes below
    std::vector<Event> events;
    if (live_triggers > 0 || !overlaps.empty()) {
        if (trigger_poses_stale) {
            for (auto& s : shapes) {
                s->seen_by_triggers = false;
                s->changed_for_triggers = true;
            }
            trigger_poses_stale = false;
        }
        update_shape_poses();
        collect_triggers(events);
    } else {
        trigger_poses_stale = true;
    }
    collect_contacts(events);
    dispatch(host, events);
}

// Bullet puts a group of touching bodies to sleep once every one of them has been still for
// gDeactivationTime (two seconds): a body that may sleep when still is given the rest of that time
// once it has been still a moment, so a pile of spent balls sleeps soon after its last ball stops.
// The moment keeps a bounce, slow only at its turn, from freezing in the air or in the floor.
void PhysicsWorld::Impl::hurry_still_bodies() {
    constexpr float kStillFor = 0.25f;
    for (PhysicsBody* b : moved_now) {
        if (!b->rigidbody || !b->rigidbody->sleeps_when_still || b->kinematic) continue;
        btRigidBody& body = *b->body;
        if (body.getActivationState() == ACTIVE_TAG && body.getDeactivationTime() > kStillFor)
            body.setDeactivationTime(std::max(body.getDeactivationTime(), gDeactivationTime));
    }
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the physics forget it. Usually none do, and the records are not read
    // one more time to find that out.
    if (impl_->gone_shapes < impl_->shapes.size())
        for (auto& s : impl_->shapes)
            if (s->collider) {
                s->collider->physics_ = nullptr;
                s->collider->physics_shape_ = nullptr;
            }
    if (impl_->gone_bodies < impl_->bodies.size())
        for (auto& b : impl_->bodies)
            if (b->rigidbody) {
                b->rigidbody->physics_ = nullptr;
                b->rigidbody->physics_body_ = nullptr;
            }
}

float PhysicsWorld::effective_mass(float mass) {
    // A NaN mass fails the comparison and also becomes kMinMass.
    return mass > kMinMass ? mass : kMinMass;
}

void PhysicsWorld::set_gravity(Vec3 gravity) {
    gravity_ = gravity;
    // Sleeping bodies are not integrated, so without this they would ignore the new gravity.
    impl_->wake_all();
}

void PhysicsWorld::fixed_update(float scaled_dt) {
    // Written as a negation so that NaN is turned away along with zero and negative time.
    if (!(scaled_dt > 0.0f)) return;
    accumulator_ += scaled_dt;
    // A hair of slack, so a frame of exactly one step's length is not left a rounding short.
    constexpr double slack = 1e-6;
    int steps = 0;
    while (accumulator_ + slack >= fixed_step && steps < max_steps_per_frame) {
        // The slack can start a step slightly early, which would leave a tiny negative remainder;
        // it is cut to zero.
        accumulator_ = std::max(0.0, accumulator_ - fixed_step);
        impl_->step(gravity_);
        ++steps;
    }
    // Whole steps beyond the limit are dropped and the fraction is kept: a frame of 0.13 runs five
    // steps, leaves 0.03, and carries about 0.01 into the next frame.
    if (accumulator_ + slack >= fixed_step) accumulator_ = std::fmod(accumulator_, double(fixed_step));
}

void PhysicsWorld::object_destroyed(GameObject& object) {
    impl_->forget_overlaps_of(object);
}

void PhysicsWorld::scene_clearing() {
    impl_->clearing = true;
}

void PhysicsWorld::world_ending() {
    impl_->ending = true;
}

void PhysicsWorld::scene_cleared() {
    impl_->clearing = false;
    impl_->drop_bullet();
}

void PhysicsWorld::add_collider(Collider& collider) {
    if (collider.physics_ == this) return;
    // Zero means no serial yet, so counting starts at 1. The serial stays with the component
    // through later removals and additions; bodies draw from the same counter.
    if (collider.physics_serial_ == 0) collider.physics_serial_ = ++next_serial_;
    impl_->add_shape(collider);
    collider.physics_ = this;
}

void PhysicsWorld::remove_collider(Collider& collider) {
    if (collider.physics_ == this) impl_->remove_shape(collider);
    collider.physics_ = nullptr;
}

void PhysicsWorld::add_body(Rigidbody& body) {
    if (body.physics_ == this) return;
    if (body.physics_serial_ == 0) body.physics_serial_ = ++next_serial_;
    impl_->add_body(body);
    body.physics_ = this;
}

void PhysicsWorld::remove_body(Rigidbody& body) {
    if (body.physics_ == this) impl_->remove_body(body);
    body.physics_ = nullptr;
}

void PhysicsWorld::body_changed(Rigidbody& body) {
    PhysicsBody* b = body.physics_ == this ? body.physics_body_ : nullptr;
    if (!b || b->changed) return;
    b->changed = true;
    impl_->changed_bodies.push_back(b);
}

void PhysicsWorld::collider_changed(Collider& collider) {
    if (collider.physics_ == this) impl_->colliders_changed = true;
}

bool PhysicsWorld::draws_between_steps() const {
    return !impl_->moved_before.empty();
}

std::uint64_t PhysicsWorld::shape_passes() const {
    return impl_->shape_passes;
}

bool PhysicsWorld::drawn_pose(const Rigidbody& body, Vec3& position, Quat& rotation) const {
    const PhysicsBody* b = body.physics_ == this ? body.physics_body_ : nullptr;
    if (!b) return false;
    const float between = std::clamp(static_cast<float>(accumulator_ / fixed_step), 0.0f, 1.0f);
    return impl_->drawn_pose(*b, between, position, rotation);
}

PhysicsWorld& physics(World& world) {
    auto* p = world.system<PhysicsWorld>();
    if (!p) throw EngineError("this world has no physics");
    return *p;
}

} // namespace engine
