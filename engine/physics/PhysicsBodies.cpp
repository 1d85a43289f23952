#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

using namespace physics_detail;

namespace {

// Bullet's own thresholds would put a ball rolling at walking pace to sleep.
constexpr float kSleepLinear = 0.02f;
constexpr float kSleepAngular = 0.05f;

// The body's world pose; a body at the root, the common case, needs no walk up the tree.
void read_pose(const PhysicsBody& b, Vec3& position, Quat& rotation) {
    if (!b.object->parent()) {
        position = b.transform->local_position();
        rotation = b.transform->local_rotation();
    } else {
        position = b.transform->position();
        rotation = b.transform->rotation();
    }
}

} // namespace

void BodyMotion::getWorldTransform(btTransform& pose) const {
    pose = body->body->getWorldTransform();
}

void PhysicsWorld::Impl::build_shape(PhysicsBody& b) {
    // Built of the members found this step, each at the pose it was found at. While they matched
    // the last build they are its first `seen_members`, so the list is cut down in place; otherwise
    // this step's list takes over.
    for (PhysicsShape* s : b.members)
        if (s && s->built_into == &b) s->built_into = nullptr;
    if (b.members_differ)
        b.members.swap(b.next_members);
    else
        b.members.resize(b.seen_members);
    for (std::size_t i = 0; i < b.members.size(); ++i) {
        b.members[i]->built_into = &b;
        b.members[i]->built_index = i;
        b.members[i]->built_pose = b.members[i]->local;
    }
    b.parts.clear();
    if (b.members.size() == 1 && b.members[0]->built_pose == LocalPose{}) {
        b.shape = b.members[0]->shape;
    } else {
        for (PhysicsShape* s : b.members)
            b.parts.push_back(s->shape);
        auto compound = std::make_shared<btCompoundShape>();
        for (PhysicsShape* s : b.members)
            compound->addChildShape(to_bt(s->built_pose.position, s->built_pose.rotation), s->shape.get());
        b.shape = compound;
    }
    b.body->setCollisionShape(b.shape.get());
    b.single = b.members.size() == 1 ? b.members[0] : nullptr;
    b.single_serial = b.single ? b.single->serial : 0;
    b.dirty = false;
    b.members_differ = false;
    b.seen_members = b.members.size();
}

void PhysicsWorld::Impl::configure(PhysicsBody& b, bool kinematic, float mass) {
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

void PhysicsWorld::Impl::prepare_bodies(Vec3 gravity, bool all) {
    const std::uint64_t version = host.structure_version();
    ++steps;
    to_prepare.clear();
    if (all) {
        for (auto& owned : bodies)
            if (owned->rigidbody) to_prepare.push_back(owned.get());
    } else {
        // Nothing was set since the last step. A body asleep then and still asleep has nothing to do:
        // it keeps its pose, its speed and its shape. Bullet hands every body awake after its step to
        // the motion state, so the ones awake now are the ones it moved last step: nothing else woke
        // any, or the step would prepare them all.
        const auto add = [&](PhysicsBody* b) {
            if (b->rigidbody && b->visited != steps) {
                b->visited = steps;
                to_prepare.push_back(b);
            }
        };
        for (PhysicsBody* b : moved_before)
            add(b);
        for (PhysicsBody* b : sped)
            add(b);
        // Bullet lists no kinematic body among its moving ones, and they never sleep.
        for (PhysicsBody* b : kinematic_bodies)
            add(b);
    }
    woke_all = false;
    unwritten.clear();
    kinematic_bodies.clear();
    sped.clear();
    for (PhysicsBody* b : to_prepare)
        prepare_body(*b, gravity, version);
    for (PhysicsBody* b : changed_bodies)
        b->changed = false;
    changed_bodies.clear();
}

void PhysicsWorld::Impl::prepare_body(PhysicsBody& b, Vec3 gravity, std::uint64_t version) {
    Rigidbody& r = *b.rigidbody;
    b.moved = false;
    if (b.watched_at != version) {
        b.transform->watch();
        b.watched_at = version;
    }
    if (!b.body) {
        b.shape = std::make_shared<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.shape.get());
        b.body.emplace(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kBodyTag);
        b.motion.body = &b;
        b.motion.moved = &moved_now;
        b.body->setMotionState(&b.motion);
    }
    const bool kinematic = r.is_kinematic();
    const float mass = effective_mass(r.mass());
    Vec3 position;
    Quat rotation;
    if (poses_unchanged && b.written && !kinematic) {
        // What the last step wrote is still there.
        position = b.written_position;
        rotation = b.written_rotation;
    } else {
        read_pose(b, position, rotation);
    }
    const bool reshape = b.dirty || b.members_differ || b.seen_members != b.members.size();
    if (reshape || kinematic != b.kinematic || mass != b.mass || !b.in_world) {
        if (b.in_world) {
            wake_around(*b.body);
            bt->world.removeRigidBody(&*b.body);
            b.in_world = false;
        }
        if (reshape) build_shape(b);
        configure(b, kinematic, mass);
        const btTransform pose = to_bt(position, rotation);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        bt->world.addRigidBody(&*b.body);
        b.in_world = true;
        b.written = false;
        b.moved = true;
    }
    btRigidBody& body = *b.body;
    if (kinematic) {
        // Bullet takes the kinematic velocity from this move, so pushed bodies get it too.
        const btTransform pose = to_bt(position, rotation);
        if (!(body.getWorldTransform() == pose)) b.moved = true;
        body.setWorldTransform(pose);
    } else if (!b.written || position != b.written_position || rotation != b.written_rotation) {
        // Only a pose set from outside is handed to Bullet: building one costs a matrix.
        const btTransform pose = to_bt(position, rotation);
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
        b.moved = true;
        // The step starts where it was put: drawn from there, never slid from where it was.
        b.written_position = position;
        b.written_rotation = rotation;
    }
    if (!kinematic) {
        if (r.wake_ || r.use_gravity() != b.use_gravity) body.activate(true);
        if (body.isActive()) {
            Vec3 v = r.velocity_;
            if (r.use_gravity()) v += gravity * kStep;
            v += r.pending_force_ * (kStep / mass) + r.pending_acceleration_ * kStep +
                 r.pending_velocity_change_;
            v /= 1.0f + std::max(0.0f, r.drag) * kStep;
            const Vec3 w = r.angular_velocity_ / (1.0f + std::max(0.0f, r.angular_drag) * kStep);
            body.setLinearVelocity(to_bt(v));
            body.setAngularVelocity(to_bt(w));
            b.impact_velocity = v;
            sped.push_back(&b);
        } else {
            b.impact_velocity = Vec3(0.0f);
        }
    }
    if (kinematic) kinematic_bodies.push_back(&b);
    if (!b.written) unwritten.push_back(&b);
    b.use_gravity = r.use_gravity();
    r.pending_force_ = r.pending_acceleration_ = r.pending_velocity_change_ = Vec3(0.0f);
    r.wake_ = false;
}

// ---- after the step ----

// Only what Bullet moved is written back, and what it stopped: a body at rest costs nothing here.
void PhysicsWorld::Impl::write_back() {
    bool carries_others = false;
    for (PhysicsBody* b : kinematic_bodies) {
        Rigidbody& r = *b->rigidbody;
        r.velocity_ = to_vec(b->body->getLinearVelocity());
        r.angular_velocity_ = to_vec(b->body->getAngularVelocity());
        b->impact_velocity = r.velocity_;
    }
    const auto take_velocity = [](PhysicsBody& b) {
        b.rigidbody->velocity_ = to_vec(b.body->getLinearVelocity());
        b.rigidbody->angular_velocity_ = to_vec(b.body->getAngularVelocity());
    };
    const auto write = [&](PhysicsBody& b, bool moved_by_bullet) {
        take_velocity(b);
        b.drawn_between = moved_by_bullet;
        b.from_position = b.written_position;
        b.from_rotation = b.written_rotation;
        Transform& t = *b.transform;
        const btTransform& pose = b.body->getWorldTransform();
        if (!b.object->parent()) {
            // At the root the world pose is the local one, kept as given but for normalising.
            b.written_position = to_vec(pose.getOrigin());
            b.written_rotation = glm::normalize(to_quat(pose.getRotation()));
            t.set_local_position(b.written_position);
            t.set_local_rotation(b.written_rotation);
        } else {
            t.set_position(to_vec(pose.getOrigin()));
            t.set_rotation(to_quat(pose.getRotation()));
            // Read back rather than kept: under a parent the transform rounds what it is given.
            b.written_position = t.position();
            b.written_rotation = t.rotation();
        }
        b.written = true;
        b.moved = true;
        // Whatever the physics reads below it moved too, unseen by the write count. A child it reads
        // nothing of (a ball's spinning look) moves no shape, and leaves the next step's shapes alone.
        if (!carries_others)
            for (const auto& child : b.object->children())
                if (child && child->transform().watched()) {
                    carries_others = true;
                    break;
                }
    };
    for (PhysicsBody* b : moved_before)
        b->awake = false;
    for (PhysicsBody* b : moved_now) {
        b->awake = true;
        if (b->rigidbody && b->in_world && !b->kinematic) write(*b, true);
    }
    for (PhysicsBody* b : moved_before)
        if (!b->awake) {
            b->drawn_between = false;
            if (b->rigidbody && b->in_world && !b->kinematic) take_velocity(*b);
        }
    for (PhysicsBody* b : unwritten)
        if (!b->written && b->rigidbody && b->in_world && !b->kinematic) write(*b, false);
    awake_after_step = moved_now.size() + kinematic_bodies.size();
    writes_seen = Transform::watched_writes();
    structure_seen = carries_others ? 0 : host.structure_version();
    moved_before.swap(moved_now);
    moved_now.clear();
}

// Between the pose the last step started from and the one it wrote, by `between` (0 to 1) of the way.
// A body whose transform was set since that step is drawn where it was put.
bool PhysicsWorld::Impl::drawn_pose(const PhysicsBody& b, float between, Vec3& position,
                                    Quat& rotation) const {
    if (!b.drawn_between || !b.written || b.kinematic || !b.rigidbody) return false;
    Vec3 now_position;
    Quat now_rotation;
    read_pose(b, now_position, now_rotation);
    if (now_position != b.written_position || now_rotation != b.written_rotation) return false;
    position = glm::mix(b.from_position, b.written_position, between);
    rotation = glm::slerp(b.from_rotation, b.written_rotation, between);
    return true;
}

} // namespace engine
