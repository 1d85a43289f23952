#pragma once

// The physics world's state between steps, shared by the files that each handle one part of a step:
// shapes, bodies, contacts and triggers. Nothing outside engine/physics includes this.

#include "engine/core/BlockPool.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace physics_detail {

constexpr float kStep = PhysicsWorld::fixed_step;
constexpr float kMinMass = 1e-4f;

inline btVector3 to_bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 to_vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion to_bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat to_quat(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform to_bt(Vec3 p, Quat q) {
    return btTransform(to_bt(q), to_bt(p));
}

enum ObjectTag { kProbeTag = 0, kColliderTag = 1, kBodyTag = 2 };

// Two colliders by their serials, the older first.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

// A collider's place in its body's frame: unscaled, at the body object's origin.
struct LocalPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const LocalPose&) const = default;
};

enum class EventKind { TriggerExit, TriggerEnter, CollisionEnter };

struct Event {
    EventKind kind;
    Ref<Collider> first, second;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};   // from second towards first
    Vec3 relative{0.0f}; // first's velocity minus second's
};

// Tells both colliders' live behaviours, in order; a pair with a side gone is skipped.
void dispatch(World& world, const std::vector<Event>& events);
// Tells `self`'s live behaviours that `other` left it.
void notify_exit(World& world, Collider& self, Collider& other);

} // namespace physics_detail

struct PhysicsBody;

// A collider shape by the bits of its fields: two shapes alike bit for bit make the same Bullet shape.
struct ShapeKey {
    std::array<std::uint32_t, 6> bits{};
    static ShapeKey of(const ColliderShape& shape);
    bool operator==(const ShapeKey&) const = default;
    struct Hash {
        std::size_t operator()(const ShapeKey& key) const;
    };
};

struct PhysicsShape {
    Collider* collider = nullptr; // null once it has left; the slot is reclaimed before the next step
    std::uint64_t serial = 0;
    ColliderShape params;
    std::shared_ptr<btCollisionShape> shape;
    // The static collider in the Bullet world, and for every collider the probe of trigger tests;
    // held in the record, so a collider costs one allocation fewer to make and to free.
    btCollisionObject object;
    bool in_world = false;
    bool trigger = false;
    Rigidbody* attached = nullptr;   // the rigidbody that carries it, triggers included
    std::uint64_t attached_seen = 0; // the world's structure version `attached` was looked up at
    PhysicsBody* body = nullptr;     // the body whose shape it is part of
    physics_detail::LocalPose local; // its place in that body
    // Where the body's shape was last built with it: a member still in its place, at the same pose,
    // is seen to be so without reading the body's member lists.
    PhysicsBody* built_into = nullptr;
    std::size_t built_index = 0;
    physics_detail::LocalPose built_pose;
    Vec3 position{0.0f}; // the world pose the physics holds for it
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    btVector3 aabb_min{0, 0, 0}, aabb_max{0, 0, 0};

    // What the trigger pass saw of it last time; a shape that is still what it was then is not
    // tested again.
    bool seen_by_triggers = false;
    bool changed_for_triggers = true; // reshaped, or its role or carrier changed
    Vec3 tested_position{0.0f};
    Quat tested_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool moved_by_transform = true; // not carried by a dynamic body
    bool changed = false;           // this step: moved or changed since the last trigger pass
    btVector3 swept_min{0, 0, 0}, swept_max{0, 0, 0}; // this step: the aabb over its whole move
};

// Bullet calls it once a step for each body it moved, which is exactly the awake dynamic ones: the
// write-back then visits only those. The pose is read from the body itself, so the callback only
// records who moved.
struct BodyMotion : btMotionState {
    PhysicsBody* body = nullptr;
    std::vector<PhysicsBody*>* moved = nullptr;
    void getWorldTransform(btTransform& pose) const override;
    void setWorldTransform(const btTransform&) override { moved->push_back(body); }
};

struct PhysicsBody {
    Rigidbody* rigidbody = nullptr; // null once it has left
    // The one collider it is built of (null for a compound) and that collider's serial, kept beside
    // the flag that says a collider left it, so the contact pass names most bodies' touches from this
    // one line of memory instead of walking to the members.
    PhysicsShape* single = nullptr;
    std::uint64_t single_serial = 0;
    bool dirty = true;
    // The rigidbody's object and transform, which never change for a component; read every step.
    GameObject* object = nullptr;
    Transform* transform = nullptr;
    std::uint64_t watched_at = 0;    // the world's structure version its transform was marked at
    bool changed = false;            // its rigidbody reported a change since the last step
    std::uint64_t visited = 0;       // the last step that prepared it
    std::optional<btRigidBody> body; // in the record: one allocation fewer to make and to free
    BodyMotion motion;
    std::shared_ptr<btCollisionShape> shape;
    // Keeps the parts alive while a compound still points at them; a body of one collider at its
    // origin holds that collider's shape as `shape` and leaves this empty.
    std::vector<std::shared_ptr<btCollisionShape>> parts;
    // In the order of the compound's children; each one's place is its `built_pose`.
    std::vector<PhysicsShape*> members;
    // This step's members, at their `local` poses: while each one found is the one built in its
    // place, only counted; the list is filled from the first one that differs, and a build takes it
    // over as `members`.
    std::vector<PhysicsShape*> next_members;
    std::size_t seen_members = 0;
    bool members_differ = false;
    bool in_world = false;
    bool kinematic = false;
    float mass = 1.0f;
    bool use_gravity = true;
    bool written = false; // the transform holds what the last step wrote
    bool moved = true;    // its pose changed in the last step
    bool awake = false;   // Bullet moved it in the last step
    Vec3 written_position{0.0f};
    Quat written_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 impact_velocity{0.0f};
    // Where the last step took it from, kept only while Bullet moves it: it is drawn on the way from
    // there to `written_*`.
    bool drawn_between = false;
    Vec3 from_position{0.0f};
    Quat from_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Bullet's own parts, torn down together. The configuration and the dispatcher outlive them: the
// dispatcher's making fills its tables of algorithms for every pair of shape types (most of what a
// fresh world costs), its pools keep the memory contacts were given, and it holds nothing once the
// pairs have gone, so a clear makes a fresh world on the same ones.
struct BulletWorld {
    // Declared in the order Bullet needs them torn down in reverse.
    btDefaultCollisionConfiguration& configuration;
    ContactDispatcher& dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    BulletWorld(btDefaultCollisionConfiguration& shapes, ContactDispatcher& dispatcher);
    // Drops every pair in one pass first: removing objects one by one scans all pairs each time.
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;
};

struct PhysicsWorld::Impl {
    using PairKey = physics_detail::PairKey;
    using Event = physics_detail::Event;

    // Two colliders touching, or a trigger pair inside each other; sorted by key.
    struct Contact {
        PairKey key;
        PhysicsShape* first;
        PhysicsShape* second;
    };
    struct Approach {
        PairKey key;
        Vec3 velocity; // the pair's relative speed when it was first seen closing in
    };
    // A touching point of a pair, as the contact pass gathers them.
    struct Touch {
        PairKey key;
        PhysicsShape* first;
        PhysicsShape* second;
        const btManifoldPoint* point;
        bool flipped; // the manifold's body 0 is `second`
    };
    struct Overlap {
        PairKey key;
        Ref<Collider> first; // held across steps and frames, so only weak handles
        Ref<Collider> second;
    };

    World& host;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration; // before `bt`, which uses it
    std::unique_ptr<ContactDispatcher> dispatcher;                  // the same
    std::unique_ptr<BulletWorld> bt;
    // The records live in pools, declared before the lists that own them: a clear gives each back
    // with one link.
    BlockPool shape_records{sizeof(PhysicsShape)};
    BlockPool body_records{sizeof(PhysicsBody)};
    // Colliders of the same shape and size share one Bullet shape, as Bullet means them to: a pile of
    // balls makes and frees one, not one each. Entries whose shape has gone are dropped at a clear.
    std::unordered_map<ShapeKey, std::weak_ptr<btCollisionShape>, ShapeKey::Hash> shared_shapes;
    std::vector<PoolPtr<PhysicsShape>> shapes; // by serial; null collider = gone
    std::vector<PoolPtr<PhysicsBody>> bodies;  // by serial; null rigidbody = gone
    bool shapes_unsorted = false, bodies_unsorted = false;
    std::size_t gone_shapes = 0, gone_bodies = 0;
    std::vector<std::uint64_t> left_serials; // colliders that left since the last trigger pass
    bool clearing = false;                   // a whole scene is going: Bullet is dropped at its end
    // The world is going: whatever leaves now only unhooks itself, since the records, Bullet and
    // every list that points at them are freed together next.
    bool ending = false;
    std::size_t live_triggers = 0; // counted by the last prepare_shapes
    // With no trigger about, nobody needs the shapes' poses between steps: they are refreshed all
    // at once when a trigger comes.
    bool trigger_poses_stale = false;

    std::vector<Contact> contacts;     // solid pairs touching
    std::vector<Approach> approaching; // solid pairs about to touch
    std::vector<Overlap> overlaps;     // trigger pairs inside each other
    // The touching points' pairs in the dispatcher's order last step, and that order sorted by pair.
    std::vector<PairKey> touch_keys;
    std::vector<std::uint32_t> touch_order;
    // The contact pass's working lists, kept so a step allocates nothing.
    std::vector<Touch> raw_touches;     // in the dispatcher's order
    std::vector<Touch> touching;        // one per pair, sorted
    std::vector<Approach> closing;      // becomes `approaching`
    std::vector<Contact> next_contacts; // becomes `contacts`
    // The bodies Bullet moved in this step and in the one before; one that drops out has just
    // fallen asleep, and Bullet stopped it.
    std::vector<PhysicsBody*> moved_now;
    std::vector<PhysicsBody*> moved_before;
    // Bodies whose transform has not been written since they joined Bullet, and kinematic bodies,
    // whose speed Bullet takes from their moves: both are looked at after the step as well.
    std::vector<PhysicsBody*> unwritten;
    std::vector<PhysicsBody*> kinematic_bodies;
    // Bodies whose rigidbodies reported a change since the last step, and the ones the last step
    // found awake and gave a speed: with nothing else changed, a step prepares only these and the ones
    // Bullet moved.
    std::vector<PhysicsBody*> changed_bodies;
    // Every body was woken from outside a step (the gravity was set): the next step prepares all.
    bool woke_all = false;
    std::vector<PhysicsBody*> sped;
    std::vector<PhysicsBody*> to_prepare;
    std::uint64_t steps = 0;
    // Awake after the step: what Bullet moved, and the kinematic bodies, which never sleep.
    std::size_t awake_after_step = 0;
    // The watched transforms' write count and the world's structure version as the last step left
    // them (0: no step yet, or a body written there carries others below it). While both stand, every
    // pose the physics read or wrote is still the transforms', and this step reads none of them.
    std::uint64_t writes_seen = 0;
    std::uint64_t structure_seen = 0;
    bool poses_unchanged = false; // this step
    // A collider joined or reported a field set since the last prepare_shapes.
    bool colliders_changed = true;
    std::uint64_t shape_passes = 0;

    explicit Impl(World& world);
    ~Impl();

    void step(Vec3 gravity);
    void wake_all();
    void wake_around(const btCollisionObject& object);

    // Joining and leaving, constant time each.
    void add_shape(Collider& collider);
    void remove_shape(Collider& collider);
    void add_body(Rigidbody& rigidbody);
    void remove_body(Rigidbody& rigidbody);
    // Frees the slots of what left and puts the rest back in creation order.
    void compact();
    // Drops Bullet's world with everything in it at once and frees what left; what stays joins a
    // fresh world next step.
    void drop_bullet();
    PhysicsShape* shape_by_serial(std::uint64_t serial) const;

    // shapes
    std::shared_ptr<btCollisionShape> shape_for(const ColliderShape& params);
    void prepare_shapes();
    void update_shape_poses();
    // bodies
    void build_shape(PhysicsBody& b);
    void configure(PhysicsBody& b, bool kinematic, float mass);
    // Every body, or (`all` false) only those that can have anything to do.
    void prepare_bodies(Vec3 gravity, bool all);
    void prepare_body(PhysicsBody& b, Vec3 gravity, std::uint64_t version);
    void write_back();
    void hurry_still_bodies();
    bool drawn_pose(const PhysicsBody& b, float between, Vec3& position, Quat& rotation) const;
    // contacts
    PhysicsShape* shape_of(const btCollisionObject* object, int index) const;
    PhysicsShape* single_shape(const btCollisionObject* object, std::uint64_t& serial) const;
    void collect_contacts(std::vector<Event>& events);
    // triggers
    void collect_triggers(std::vector<Event>& events);
    void forget_overlaps_of(GameObject& object);
};

} // namespace engine
