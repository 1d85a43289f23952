/*
 * Turns colliders into Bullet shapes and keeps each collider's record in step with its transform,
 * role and carrier. Before a step, prepare_shapes sorts colliders into triggers, parts of a body
 * and free-standing statics; it lists members and marks bodies dirty for the body code, and puts
 * statics into the Bullet world itself. After the step, update_shape_poses works out where each
 * collider ended up and the box its move covered, which the trigger pass reads. Both share the
 * PhysicsShape records, and the second relies on the shape, owner and local pose that the first
 * has set.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>
#include <cstring>

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;

// Clamps sizes, so a collider with zero or negative extents still gets a valid, very thin shape.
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
        // Bullet wants the distance between the cap centres, not the full height: height 2 with
        // radius 0.5 gives 1. A height below the diameter gives 0, which leaves a sphere.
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

} // namespace

// Copies the raw float bits, so 0.0 and -0.0 make different keys; that costs only a missed
// sharing, never a wrong shape.
ShapeKey ShapeKey::of(const ColliderShape& shape) {
    ShapeKey key;
    const float fields[] = {shape.half_extents.x, shape.half_extents.y, shape.half_extents.z, shape.radius,
                            shape.height};
    key.bits[0] = static_cast<std::uint32_t>(shape.kind);
    std::memcpy(&key.bits[1], fields, sizeof fields);
    return key;
}

std::size_t ShapeKey::Hash::operator()(const ShapeKey& key) const {
    std::size_t h = 0;
    for (std::uint32_t b : key.bits)
        h = h * 1000003u ^ b;
    return h;
}

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::shape_for(const ColliderShape& params) {
    // A new key gets an empty weak_ptr here, so a first request and one whose shape has since died
    // both fall through to make_shape and fill the same slot.
    std::weak_ptr<btCollisionShape>& kept = shared_shapes[ShapeKey::of(params)];
    if (auto shape = kept.lock()) return shape;
    auto shape = make_shape(params);
    kept = shape;
    return shape;
}

namespace {

// Built from local matrices only, so it stays bit-identical while the body moves and the body's
// shape is rebuilt only when something below it really changed.
LocalPose local_pose(const Collider& collider, const GameObject& body_object) {
    const Transform& body_transform = body_object.transform();
    const Vec3 body_scale =
        body_object.parent() ? body_transform.lossy_scale() : body_transform.local_scale();
    // The common case, a collider on the body's own object, needs no matrices.
    if (&collider.game_object() == &body_object)
        return {body_scale * collider.center(), Quat(1.0f, 0.0f, 0.0f, 0.0f)};
    glm::mat4 m(1.0f);
    Quat q(1.0f, 0.0f, 0.0f, 0.0f);
    // Climbs from the collider towards the body, multiplying each parent on the left, so the
    // child's matrix acts first. The body's own matrix is left out, because its pose is applied
    // separately.
    for (const GameObject* o = &collider.game_object(); o && o != &body_object; o = o->parent()) {
        m = o->transform().local_matrix() * m;
        q = o->transform().local_rotation() * q;
    }
    // The walk stopped below the body, so the body's scale is still owed; it goes on last, along
    // the body's own axes.
    m = glm::scale(glm::mat4(1.0f), body_scale) * m;
    return {Vec3(m * glm::vec4(collider.center(), 1.0f)), q};
}

} // namespace

void PhysicsWorld::Impl::prepare_shapes() {
    // Member counts are rebuilt by the walk over shapes below, so every body must start from zero
    // first.
    for (auto& b : bodies) {
        b->next_members.clear();
        b->seen_members = 0;
        b->members_differ = false;
    }
    const std::uint64_t version = host.structure_version();
    live_triggers = 0;
    colliders_changed = false;
    for (auto& owned : shapes) {
        PhysicsShape& s = *owned;
        if (!s.collider) continue;
        Collider& c = *s.collider;
        const ColliderShape params = c.scaled_shape();
        // A record with no shape yet counts as reshaped, so its first pass always gives it one.
        const bool reshaped = !s.shape || !(params == s.params);
        if (c.is_trigger() != s.trigger) {
            s.trigger = c.is_trigger();
            s.changed_for_triggers = true;
        }
        if (s.trigger) ++live_triggers;
        // What carries a collider changes only with the tree or the components around it.
        if (s.attached_seen != version) {
            c.transform().watch();
            Rigidbody* attached = c.attached_rigidbody();
            if (attached != s.attached) s.changed_for_triggers = true;
            s.attached = attached;
            s.attached_seen = version;
        }
        // Triggers have no owner even when a rigidbody carries them, so they never become part of
        // a solid body.
        PhysicsBody* owner = s.trigger || !s.attached ? nullptr : s.attached->physics_body_;
        // Both the body that lost the collider and the one that gained it must rebuild.
        if (owner != s.body) {
            if (s.body) s.body->dirty = true;
            if (owner) owner->dirty = true;
            s.body = owner;
            s.changed_for_triggers = true;
        } else if (owner && reshaped) {
            owner->dirty = true;
        }
        if (owner) {
            s.local = local_pose(c, owner->rigidbody->game_object());
            // With A, B, C built and B gone, A matches at 0, but C turns up at 1 though built at
            // 2; the list then starts as a copy of A and takes C. A member missing from the end is
            // not noticed here: seen_members merely stays below the old count.
            const std::size_t i = owner->seen_members++;
            if (!owner->members_differ && !(s.built_into == owner && s.built_index == i &&
                                            s.built_pose == s.local && i < owner->members.size())) {
                owner->members_differ = true;
                owner->next_members.assign(owner->members.begin(),
                                           owner->members.begin() + static_cast<long>(i));
            }
            if (owner->members_differ) owner->next_members.push_back(&s);
        }

        const bool wants_static = !s.trigger && !owner;
        // Wakes the neighbours and removes the object while it still has its old shape and place.
        // A reshaped static is added again further down.
        if (s.in_world && (reshaped || !wants_static)) {
            wake_around(s.object);
            bt->world.removeCollisionObject(&s.object);
            s.in_world = false;
        }
        if (reshaped) {
            s.params = params;
            s.shape = shape_for(params);
            // Bullet keeps only a raw pointer; s.shape is what keeps the shape alive.
            s.object.setCollisionShape(s.shape.get());
            s.changed_for_triggers = true;
        }
        if (!wants_static) continue;
        // A static collider follows its transform.
        const Vec3 position = c.world_center();
        const Quat rotation = c.transform().rotation();
        const bool moved = position != s.position || rotation != s.rotation;
        if (s.in_world && moved) wake_around(s.object); // whatever rested on it where it was
        s.position = position;
        s.rotation = rotation;
        // The pose must be set before the object is added, since Bullet computes its broadphase
        // box from it on adding.
        if (moved || !s.in_world) s.object.setWorldTransform(to_bt(position, rotation));
        if (!s.in_world) {
            // The mask leaves out the static group, so two statics never form a pair.
            bt->world.addCollisionObject(&s.object, btBroadphaseProxy::StaticFilter,
                                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // Asleep, as Bullet keeps its own static bodies: a resting body on it costs no test.
            s.object.setActivationState(ISLAND_SLEEPING);
            s.in_world = true;
            wake_around(s.object);
        } else if (moved) {
            // Refreshes the broadphase box for the new pose without removing and adding the object
            // again.
            bt->world.updateSingleAabb(&s.object);
            wake_around(s.object);
        }
    }
}

// After the step: every shape's world pose as the trigger tests see it, and what changed.
void PhysicsWorld::Impl::update_shape_poses() {
    for (auto& owned : shapes) {
        PhysicsShape& s = *owned;
        if (!s.collider) continue;
        bool refresh = !s.seen_by_triggers || s.changed_for_triggers;
        if (s.in_world) {
            // Placed before the step.
            refresh = refresh || s.position != s.tested_position || s.rotation != s.tested_rotation;
        } else if (s.body && s.body->in_world) {
            // A body that did not move leaves its parts' stored poses standing, unless the part
            // itself needs a refresh.
            if (refresh || s.body->moved) {
                const btTransform& pose = s.body->body->getWorldTransform();
                const Vec3 position = to_vec(pose * to_bt(s.local.position));
                const Quat rotation = to_quat(pose.getRotation()) * s.local.rotation;
                refresh = refresh || position != s.position || rotation != s.rotation;
                s.position = position;
                s.rotation = rotation;
            }
        } else {
            // Triggers, and solids whose body is not in the world, take their pose straight from
            // the transform.
            const Vec3 position = s.collider->world_center();
            const Quat rotation = s.collider->transform().rotation();
            refresh = refresh || position != s.position || rotation != s.rotation;
            s.position = position;
            s.rotation = rotation;
        }
        if (refresh) {
            // Statics were placed by prepare_shapes; for the rest the object is only a probe, so
            // it is moved here.
            if (!s.in_world) s.object.setWorldTransform(to_bt(s.position, s.rotation));
            s.shape->getAabb(s.object.getWorldTransform(), s.aabb_min, s.aabb_max);
        }
        // Looks at the carrying rigidbody rather than the owner, so a trigger on a dynamic body
        // also counts as moved by physics.
        const PhysicsBody* carrier = s.attached ? s.attached->physics_body_ : nullptr;
        s.moved_by_transform = !carrier || carrier->kinematic;
        s.changed = !s.seen_by_triggers || s.changed_for_triggers || s.position != s.tested_position ||
                    s.rotation != s.tested_rotation;
        if (!s.changed) continue;
        s.swept_min = s.aabb_min;
        s.swept_max = s.aabb_max;
        if (s.seen_by_triggers) {
            // Leads from the new pose back to the last tested one. Moving from x = 0 to x = 5
            // gives -5, so a box from 4.5 to 5.5 widens to -0.5 to 5.5.
            const btVector3 back = to_bt(s.tested_position - s.position);
            s.swept_min.setMin(s.aabb_min + back);
            s.swept_max.setMax(s.aabb_max + back);
            if (s.rotation != s.tested_rotation) {
                // Turning, it reaches past both end boxes: the sphere round its pose that holds the box,
                // at both ends of the move, holds every pose between.
                const btVector3 centre = to_bt(s.position);
                // The distance to the farther of two opposite corners: a box reaching 3, 4 and 0
                // from the centre gives 5.
                const btScalar reach =
                    std::max((s.aabb_max - centre).length(), (s.aabb_min - centre).length());
                const btVector3 round(reach, reach, reach);
                s.swept_min.setMin(centre - round);
                s.swept_min.setMin(centre + back - round);
                s.swept_max.setMax(centre + round);
                s.swept_max.setMax(centre + back + round);
            }
        }
    }
}

} // namespace engine
