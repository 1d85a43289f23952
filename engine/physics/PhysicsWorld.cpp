#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr float kStep = PhysicsWorld::fixed_step;
constexpr float kMinMass = 1e-4f;
constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;
// Faces that merely touch do not put a collider inside a trigger; rounding alone would make a trigger
// zone standing on the floor "enter" the floor.
constexpr float kTriggerDepth = 1e-4f;
// Points farther apart than this are Bullet's predictive contacts for swept bodies, not touches.
constexpr float kTouchDistance = 0.01f;
// Bullet's own thresholds would put a ball rolling at walking pace to sleep.
constexpr float kSleepLinear = 0.02f;
constexpr float kSleepAngular = 0.05f;
// How far around a static collider that moved or vanished sleeping bodies are woken.
constexpr float kWakeMargin = 0.05f;

enum ObjectTag { kProbeTag = 0, kColliderTag = 1, kBodyTag = 2 };

btVector3 to_bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 to_vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion to_bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat to_quat(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform to_bt(Vec3 p, Quat q) {
    return btTransform(to_bt(q), to_bt(p));
}

std::shared_ptr<btCollisionShape> make_shape(const ColliderShape& s) {
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        const Vec3 half = glm::max(s.half_extents, Vec3(kMinExtent));
        auto box = std::make_shared<btBoxShape>(to_bt(half));
        // The margin lies inside the box; a thin board must keep some of its thickness.
        box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return std::make_shared<btSphereShape>(std::max(s.radius, kMinExtent));
    case ColliderShape::Kind::Capsule: {
        const float radius = std::max(s.radius, kMinExtent);
        return std::make_shared<btCapsuleShape>(radius, std::max(0.0f, s.height - 2.0f * radius));
    }
    case ColliderShape::Kind::Cylinder: {
        const float radius = std::max(s.radius, kMinExtent);
        const float half_height = std::max(s.height * 0.5f, kMinExtent);
        auto cylinder = std::make_shared<btCylinderShape>(btVector3(radius, half_height, radius));
        // As for boxes, the margin lies inside: a thin disc keeps its thickness.
        cylinder->setMargin(std::min(kBoxMargin, 0.5f * std::min(radius, half_height)));
        return cylinder;
    }
    }
    throw EngineError("unknown collider shape");
}

// A collider's place in its body's frame: unscaled, at the body object's origin.
struct LocalPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const LocalPose&) const = default;
};

// Built from local matrices only, so it stays bit-identical while the body moves and the body's
// shape is rebuilt only when something below it really changed.
LocalPose local_pose(const Collider& collider, const GameObject& body_object) {
    glm::mat4 m(1.0f);
    Quat q(1.0f, 0.0f, 0.0f, 0.0f);
    for (const GameObject* o = &collider.game_object(); o && o != &body_object; o = o->parent()) {
        m = o->transform().local_matrix() * m;
        q = o->transform().local_rotation() * q;
    }
    m = glm::scale(glm::mat4(1.0f), body_object.transform().lossy_scale()) * m;
    return {Vec3(m * glm::vec4(collider.center, 1.0f)), q};
}

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

// Held across steps and frames, so only weak handles.
struct ColliderPair {
    Ref<Collider> first; // the one created first
    Ref<Collider> second;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < -kTriggerDepth) hit = true;
        return 0;
    }
};

struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object && !object->isStaticOrKinematicObject()) object->activate(true);
        return true;
    }
};

enum class EventKind { TriggerExit, TriggerEnter, CollisionEnter };

struct Event {
    EventKind kind;
    Ref<Collider> first, second;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};   // from second towards first
    Vec3 relative{0.0f}; // first's velocity minus second's
};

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
    const std::vector<std::shared_ptr<Component>> components = self.game_object().components();
    for (const auto& component : components) {
        auto* b = dynamic_cast<Behaviour*>(component.get());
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
                b->on_collision_enter(*collision);
                break;
            }
        });
    }
}

void dispatch(World& world, const std::vector<Event>& events) {
    for (const Event& e : events) {
        const std::shared_ptr<Collider> first = e.first.lock();
        const std::shared_ptr<Collider> second = e.second.lock();
        if (!first || !second) continue;
        if (e.kind != EventKind::CollisionEnter) {
            notify(world, *first, *second, e.kind, nullptr);
            notify(world, *second, *first, e.kind, nullptr);
            continue;
        }
        const Collision for_first{second.get(), second->attached_rigidbody(), e.point, e.normal, e.relative};
        const Collision for_second{first.get(), first->attached_rigidbody(), e.point, -e.normal, -e.relative};
        notify(world, *first, *second, e.kind, &for_first);
        notify(world, *second, *first, e.kind, &for_second);
    }
}

} // namespace

struct PhysicsWorld::Impl {
    struct Body;

    struct Shape {
        Collider* collider = nullptr;
        std::uint64_t serial = 0;
        ColliderShape params;
        std::shared_ptr<btCollisionShape> shape;
        // The static collider in the Bullet world, and for every collider the probe of trigger tests.
        std::unique_ptr<btCollisionObject> object;
        bool in_world = false;
        bool trigger = false;
        Rigidbody* attached = nullptr; // the rigidbody that carries it, triggers included
        Body* body = nullptr;          // the body whose shape it is part of
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        btVector3 aabb_min, aabb_max;
    };

    struct Body {
        Rigidbody* rigidbody = nullptr;
        std::unique_ptr<btRigidBody> body;
        std::shared_ptr<btCollisionShape> shape;
        // Keeps the parts alive while a compound still points at them.
        std::vector<std::shared_ptr<btCollisionShape>> parts;
        std::vector<Shape*> members; // in the order of the compound's children
        std::vector<LocalPose> member_poses;
        std::vector<Shape*> next_members;
        std::vector<LocalPose> next_poses;
        bool in_world = false;
        bool dirty = true;
        bool kinematic = false;
        float mass = 1.0f;
        bool use_gravity = true;
        bool written = false; // the transform holds what the last step wrote
        Vec3 written_position{0.0f};
        Quat written_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 impact_velocity{0.0f};
    };

    // Declared in the order Bullet needs them torn down in reverse.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld bullet{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<Shape>> shapes; // by serial
    std::vector<std::unique_ptr<Body>> bodies;  // by serial
    std::map<PairKey, ColliderPair> overlaps;   // trigger pairs inside each other
    std::set<PairKey> contacts;                 // solid pairs touching
    std::map<PairKey, Vec3> approaching;        // solid pairs about to touch, with their speed then

    Impl() {
        bullet.setGravity(btVector3(0, 0, 0)); // applied with the other velocity changes
        // Penetration is pushed out without adding speed, so a landed ball lies still at once.
        bullet.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    }

    ~Impl() {
        for (auto& s : shapes)
            if (s->in_world) bullet.removeCollisionObject(s->object.get());
        for (auto& b : bodies)
            if (b->in_world) bullet.removeRigidBody(b->body.get());
    }

    void wake_around(const btCollisionObject& object) {
        if (!object.getCollisionShape()) return;
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
        WakeCallback wake;
        broadphase.aabbTest(lo - margin, hi + margin, wake);
    }

    void wake_all() {
        for (auto& b : bodies)
            if (b->body) b->body->activate(true);
    }

    Body* find_body(const Rigidbody* r) {
        if (!r) return nullptr;
        for (auto& b : bodies)
            if (b->rigidbody == r) return b.get();
        return nullptr;
    }

    void drop_shape(Shape& s) {
        if (s.in_world) {
            wake_around(*s.object);
            bullet.removeCollisionObject(s.object.get());
            s.in_world = false;
        }
        if (s.body) {
            s.body->dirty = true;
            std::replace(s.body->members.begin(), s.body->members.end(), &s, static_cast<Shape*>(nullptr));
        }
    }

    void drop_body(Body& b) {
        if (b.in_world) {
            wake_around(*b.body);
            bullet.removeRigidBody(b.body.get());
            b.in_world = false;
        }
        for (auto& s : shapes)
            if (s->body == &b) s->body = nullptr;
    }

    // ---- before the step ----------------------------------------------------------------------

    void prepare_shapes() {
        for (auto& b : bodies) {
            b->next_members.clear();
            b->next_poses.clear();
        }
        for (auto& owned : shapes) {
            Shape& s = *owned;
            Collider& c = *s.collider;
            const ColliderShape params = c.scaled_shape();
            const bool reshaped = !s.shape || !(params == s.params);
            s.trigger = c.is_trigger;
            s.attached = c.attached_rigidbody();
            Body* owner = s.trigger ? nullptr : find_body(s.attached);
            if (owner != s.body) {
                if (s.body) s.body->dirty = true;
                if (owner) owner->dirty = true;
                s.body = owner;
            } else if (owner && reshaped) {
                owner->dirty = true;
            }
            if (owner) {
                owner->next_members.push_back(&s);
                owner->next_poses.push_back(local_pose(c, owner->rigidbody->game_object()));
            }

            const bool wants_static = !s.trigger && !owner;
            const Vec3 position = c.world_center();
            const Quat rotation = c.transform().rotation();
            const bool moved = position != s.position || rotation != s.rotation;
            if (s.in_world && (reshaped || !wants_static)) {
                wake_around(*s.object);
                bullet.removeCollisionObject(s.object.get());
                s.in_world = false;
            }
            if (reshaped) {
                s.params = params;
                s.shape = make_shape(params);
                s.object->setCollisionShape(s.shape.get());
            }
            if (s.in_world && moved) wake_around(*s.object); // whatever rested on it where it was
            s.position = position;
            s.rotation = rotation;
            s.object->setWorldTransform(to_bt(position, rotation));
            if (wants_static && !s.in_world) {
                bullet.addCollisionObject(s.object.get(), btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
                s.in_world = true;
                wake_around(*s.object);
            } else if (s.in_world && moved) {
                bullet.updateSingleAabb(s.object.get());
                wake_around(*s.object);
            }
        }
    }

    void build_shape(Body& b) {
        b.members = b.next_members;
        b.member_poses = b.next_poses;
        b.parts.clear();
        for (Shape* s : b.members)
            b.parts.push_back(s->shape);
        if (b.members.size() == 1 && b.member_poses[0] == LocalPose{}) {
            b.shape = b.members[0]->shape;
        } else {
            auto compound = std::make_shared<btCompoundShape>();
            for (std::size_t i = 0; i < b.members.size(); ++i)
                compound->addChildShape(to_bt(b.member_poses[i].position, b.member_poses[i].rotation),
                                        b.members[i]->shape.get());
            b.shape = compound;
        }
        b.body->setCollisionShape(b.shape.get());
        b.dirty = false;
    }

    void configure(Body& b, bool kinematic, float mass) {
        btRigidBody& body = *b.body;
        b.kinematic = kinematic;
        b.mass = mass;
        const bool empty = b.members.empty();
        if (kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
            body.setCcdMotionThreshold(0);
        } else {
            // An empty compound has no extent to take an inertia from: act like a 0.5 m ball.
            btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
            if (!empty) b.shape->calculateLocalInertia(mass, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(mass, inertia);
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
            // Thrown balls cross a thin board within one step; sweep them.
            if (!empty) {
                btVector3 lo, hi;
                b.shape->getAabb(btTransform::getIdentity(), lo, hi);
                const btVector3 half = (hi - lo) * 0.5f;
                const float smallest = std::min({half.x(), half.y(), half.z()});
                body.setCcdMotionThreshold(0.25f * smallest);
                body.setCcdSweptSphereRadius(0.95f * smallest);
            } else {
                body.setCcdMotionThreshold(0);
            }
        }
        body.updateInertiaTensor();
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
        body.setDamping(0, 0);
        body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    }

    void prepare_bodies(Vec3 gravity) {
        for (auto& owned : bodies) {
            Body& b = *owned;
            Rigidbody& r = *b.rigidbody;
            if (!b.body) {
                b.shape = std::make_shared<btCompoundShape>();
                btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.shape.get());
                b.body = std::make_unique<btRigidBody>(info);
                b.body->setUserPointer(&b);
                b.body->setUserIndex(kBodyTag);
            }
            const bool kinematic = r.is_kinematic;
            const float mass = effective_mass(r.mass);
            const Vec3 position = r.transform().position();
            const Quat rotation = r.transform().rotation();
            const btTransform pose = to_bt(position, rotation);
            const bool reshape = b.dirty || b.next_members != b.members || b.next_poses != b.member_poses;
            if (reshape || kinematic != b.kinematic || mass != b.mass || !b.in_world) {
                if (b.in_world) {
                    wake_around(*b.body);
                    bullet.removeRigidBody(b.body.get());
                    b.in_world = false;
                }
                if (reshape) build_shape(b);
                configure(b, kinematic, mass);
                b.body->setWorldTransform(pose);
                b.body->setInterpolationWorldTransform(pose);
                bullet.addRigidBody(b.body.get());
                b.in_world = true;
                b.written = false;
            }
            btRigidBody& body = *b.body;
            if (kinematic) {
                // Bullet takes the kinematic velocity from this move, so pushed bodies get it too.
                body.setWorldTransform(pose);
            } else if (!b.written || position != b.written_position || rotation != b.written_rotation) {
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
            }
            if (!kinematic) {
                if (r.wake_ || r.use_gravity != b.use_gravity) body.activate(true);
                if (body.isActive()) {
                    Vec3 v = r.velocity_;
                    if (r.use_gravity) v += gravity * kStep;
                    v += r.pending_force_ * (kStep / mass) + r.pending_acceleration_ * kStep +
                         r.pending_velocity_change_;
                    v /= 1.0f + std::max(0.0f, r.drag) * kStep;
                    const Vec3 w = r.angular_velocity_ / (1.0f + std::max(0.0f, r.angular_drag) * kStep);
                    body.setLinearVelocity(to_bt(v));
                    body.setAngularVelocity(to_bt(w));
                    b.impact_velocity = v;
                } else {
                    b.impact_velocity = Vec3(0.0f);
                }
            }
            b.use_gravity = r.use_gravity;
            r.pending_force_ = r.pending_acceleration_ = r.pending_velocity_change_ = Vec3(0.0f);
            r.wake_ = false;
        }
    }

    // ---- after the step -----------------------------------------------------------------------

    void write_back() {
        for (auto& owned : bodies) {
            Body& b = *owned;
            if (!b.in_world) continue;
            Rigidbody& r = *b.rigidbody;
            btRigidBody& body = *b.body;
            r.velocity_ = to_vec(body.getLinearVelocity());
            r.angular_velocity_ = to_vec(body.getAngularVelocity());
            if (b.kinematic) {
                b.impact_velocity = r.velocity_;
                continue;
            }
            Transform& t = r.transform();
            if (body.isActive() || !b.written) {
                const btTransform& pose = body.getWorldTransform();
                t.set_position(to_vec(pose.getOrigin()));
                t.set_rotation(to_quat(pose.getRotation()));
            }
            // Read back rather than kept: under a parent the transform rounds what it is given.
            b.written_position = t.position();
            b.written_rotation = t.rotation();
            b.written = true;
        }
        for (auto& s : shapes) {
            if (!s->in_world) {
                s->position = s->collider->world_center();
                s->rotation = s->collider->transform().rotation();
                s->object->setWorldTransform(to_bt(s->position, s->rotation));
            }
            s->shape->getAabb(s->object->getWorldTransform(), s->aabb_min, s->aabb_max);
        }
    }

    Shape* shape_of(const btCollisionObject* object, int index) {
        if (object->getUserIndex() == kColliderTag) return static_cast<Shape*>(object->getUserPointer());
        if (object->getUserIndex() != kBodyTag) return nullptr;
        const Body& b = *static_cast<const Body*>(object->getUserPointer());
        if (b.members.size() == 1) return b.members[0];
        if (index >= 0 && static_cast<std::size_t>(index) < b.members.size())
            return b.members[static_cast<std::size_t>(index)];
        return nullptr;
    }

    static Vec3 impact_velocity(const Shape& s) { return s.body ? s.body->impact_velocity : Vec3(0.0f); }

    // A swept body meets what it is about to hit one step early, through a predictive contact that
    // already slows it; the speed at impact is the one from that first sighting.
    void collect_contacts(std::vector<Event>& events) {
        struct Touch {
            Shape* first;
            Shape* second;
            const btManifoldPoint* point;
            bool flipped; // the manifold's body 0 is `second`
        };
        std::map<PairKey, Touch> touching;
        std::map<PairKey, Vec3> closing;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& point = m->getContactPoint(j);
                Shape* a = shape_of(m->getBody0(), point.m_index0);
                Shape* b = shape_of(m->getBody1(), point.m_index1);
                if (!a || !b || a == b) continue;
                const bool flipped = a->serial > b->serial;
                if (flipped) std::swap(a, b);
                const PairKey key{a->serial, b->serial};
                if (point.getDistance() > kTouchDistance) {
                    const auto earlier = approaching.find(key);
                    closing.try_emplace(key, earlier != approaching.end()
                                                 ? earlier->second
                                                 : impact_velocity(*a) - impact_velocity(*b));
                    continue;
                }
                auto [it, fresh] = touching.try_emplace(key, Touch{a, b, &point, flipped});
                if (!fresh && point.getDistance() < it->second.point->getDistance())
                    it->second = Touch{a, b, &point, flipped};
            }
        }
        std::set<PairKey> now;
        for (const auto& [key, touch] : touching) {
            now.insert(key);
            closing.erase(key);
            if (contacts.count(key)) continue;
            const btManifoldPoint& p = *touch.point;
            // Bullet's normal points from body 1 towards body 0.
            const Vec3 normal = to_vec(p.m_normalWorldOnB) * (touch.flipped ? -1.0f : 1.0f);
            const Vec3 point = to_vec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            const auto seen = approaching.find(key);
            const Vec3 relative = seen != approaching.end()
                                      ? seen->second
                                      : impact_velocity(*touch.first) - impact_velocity(*touch.second);
            events.push_back({EventKind::CollisionEnter, ref_to(touch.first->collider),
                              ref_to(touch.second->collider), point, normal, relative});
        }
        contacts = std::move(now);
        approaching = std::move(closing);
    }

    bool overlapping(Shape& a, Shape& b) {
        for (int axis = 0; axis < 3; ++axis)
            if (a.aabb_min[axis] > b.aabb_max[axis] || b.aabb_min[axis] > a.aabb_max[axis]) return false;
        OverlapCallback result;
        bullet.contactPairTest(a.object.get(), b.object.get(), result);
        return result.hit;
    }

    void collect_triggers(std::vector<Event>& events) {
        std::map<PairKey, ColliderPair> now;
        for (auto& t : shapes) {
            if (!t->trigger) continue;
            for (auto& s : shapes) {
                if (s == t || (s->trigger && s->serial < t->serial)) continue;
                if (&s->collider->game_object() == &t->collider->game_object()) continue;
                if (s->attached && s->attached == t->attached) continue;
                if (!overlapping(*t, *s)) continue;
                Shape* first = t->serial < s->serial ? t.get() : s.get();
                Shape* second = first == t.get() ? s.get() : t.get();
                now.emplace(PairKey{first->serial, second->serial},
                            ColliderPair{ref_to(first->collider), ref_to(second->collider)});
            }
        }
        for (const auto& [key, pair] : overlaps)
            if (!now.count(key)) events.push_back({EventKind::TriggerExit, pair.first, pair.second});
        for (const auto& [key, pair] : now)
            if (!overlaps.count(key)) events.push_back({EventKind::TriggerEnter, pair.first, pair.second});
        overlaps = std::move(now);
    }

    void step(World& world, Vec3 gravity) {
        prepare_shapes();
        prepare_bodies(gravity);
        bullet.stepSimulation(kStep, 0);
        write_back();
        std::vector<Event> events;
        collect_triggers(events);
        collect_contacts(events);
        dispatch(world, events);
    }
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& s : impl_->shapes)
        s->collider->physics_ = nullptr;
    for (auto& b : impl_->bodies)
        b->rigidbody->physics_ = nullptr;
}

float PhysicsWorld::effective_mass(float mass) {
    return mass > kMinMass ? mass : kMinMass;
}

void PhysicsWorld::set_gravity(Vec3 gravity) {
    gravity_ = gravity;
    impl_->wake_all();
}

void PhysicsWorld::fixed_update(float scaled_dt) {
    if (!(scaled_dt > 0.0f)) return;
    accumulator_ += scaled_dt;
    // A hair of slack, so a frame of exactly one step's length is not left a rounding short.
    constexpr double slack = 1e-6;
    int steps = 0;
    while (accumulator_ + slack >= fixed_step && steps < max_steps_per_frame) {
        accumulator_ = std::max(0.0, accumulator_ - fixed_step);
        impl_->step(world_, gravity_);
        ++steps;
    }
    if (accumulator_ + slack >= fixed_step) accumulator_ = std::fmod(accumulator_, double(fixed_step));
}

void PhysicsWorld::object_destroyed(GameObject& object) {
    // Exits are told now, while the leaving collider still exists; only the side that stays hears it.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> leaves; // (staying, leaving)
    for (auto it = impl_->overlaps.begin(); it != impl_->overlaps.end();) {
        const std::shared_ptr<Collider> first = it->second.first.lock();
        const std::shared_ptr<Collider> second = it->second.second.lock();
        const bool first_goes = !first || &first->game_object() == &object;
        const bool second_goes = !second || &second->game_object() == &object;
        if (!first_goes && !second_goes) {
            ++it;
            continue;
        }
        if (first && second && first_goes != second_goes)
            leaves.push_back(first_goes ? std::pair{it->second.second, it->second.first}
                                        : std::pair{it->second.first, it->second.second});
        it = impl_->overlaps.erase(it);
    }
    for (const auto& [staying, leaving] : leaves) {
        const std::shared_ptr<Collider> s = staying.lock();
        const std::shared_ptr<Collider> l = leaving.lock();
        if (s && l) notify(world_, *s, *l, EventKind::TriggerExit, nullptr);
    }
}

void PhysicsWorld::add_collider(Collider& collider) {
    if (collider.physics_ == this) return;
    if (collider.physics_serial_ == 0) collider.physics_serial_ = ++next_serial_;
    auto s = std::make_unique<Impl::Shape>();
    s->collider = &collider;
    s->serial = collider.physics_serial_;
    s->object = std::make_unique<btCollisionObject>();
    s->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    s->object->setUserPointer(s.get());
    s->object->setUserIndex(kColliderTag);
    auto& list = impl_->shapes;
    auto at =
        std::upper_bound(list.begin(), list.end(), s->serial,
                         [](std::uint64_t serial, const auto& other) { return serial < other->serial; });
    list.insert(at, std::move(s));
    collider.physics_ = this;
}

void PhysicsWorld::remove_collider(Collider& collider) {
    auto& list = impl_->shapes;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s->collider == &collider; });
    if (it != list.end()) {
        impl_->drop_shape(**it);
        list.erase(it);
    }
    collider.physics_ = nullptr;
}

void PhysicsWorld::add_body(Rigidbody& body) {
    if (body.physics_ == this) return;
    if (body.physics_serial_ == 0) body.physics_serial_ = ++next_serial_;
    auto b = std::make_unique<Impl::Body>();
    b->rigidbody = &body;
    auto& list = impl_->bodies;
    auto at = std::upper_bound(
        list.begin(), list.end(), body.physics_serial_,
        [](std::uint64_t serial, const auto& other) { return serial < other->rigidbody->physics_serial_; });
    list.insert(at, std::move(b));
    body.physics_ = this;
}

void PhysicsWorld::remove_body(Rigidbody& body) {
    auto& list = impl_->bodies;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& b) { return b->rigidbody == &body; });
    if (it != list.end()) {
        impl_->drop_body(**it);
        list.erase(it);
    }
    body.physics_ = nullptr;
}

PhysicsWorld& physics(World& world) {
    auto* p = world.system<PhysicsWorld>();
    if (!p) throw EngineError("this world has no physics");
    return *p;
}

} // namespace engine
