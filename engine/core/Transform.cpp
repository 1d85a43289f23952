/*
 * Works out world poses from values held relative to the parent, and turns world values back into
 * local ones to store. Points go through cached_world, which brings the matrices up to date from
 * the root down, while rotation and scale climb the parents afresh at each call. The setters write
 * through set_field, which raises the version the cache compares.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// A point is scaled first, then rotated, then moved: with scale 2, no rotation and position (10,
// 0, 0), the point (1, 0, 0) lands at (12, 0, 0).
glm::mat4 Transform::local_matrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position_);
    m *= glm::mat4_cast(local_rotation_);
    return glm::scale(m, local_scale_);
}

glm::mat4 Transform::world_matrix() const {
    std::uint64_t stamp = 0;
    return cached_world(stamp);
}

const glm::mat4& Transform::cached_world(std::uint64_t& stamp) const {
    const Transform* p = parent();
    std::uint64_t parent_stamp = 0;
    const glm::mat4* above = p ? &p->cached_world(parent_stamp) : nullptr;
    // The parent has refreshed itself by now. If it was set and its stamp went from 5 to 9, a
    // child still holding 5 multiplies again and takes a new stamp, which its own children notice
    // in turn.
    if (world_stamp_ == 0 || world_version_ != version_ || world_parent_ != p ||
        world_parent_stamp_ != parent_stamp) {
        world_ = above ? *above * local_matrix() : local_matrix();
        world_parent_ = p;
        world_parent_stamp_ = parent_stamp;
        world_version_ = version_;
        // The added 1 keeps 0 free to mean a matrix never worked out.
        world_stamp_ = world_stamps_.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    stamp = world_stamp_;
    return world_;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vec3 world_position) {
    const Transform* p = parent();
    set_field(local_position_, p ? p->inverse_transform_point(world_position) : world_position);
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * local_rotation_ : local_rotation_;
}

void Transform::set_rotation(Quat world_rotation) {
    const Transform* p = parent();
    // World is parent times local, so the parent's inverse goes on the left. Normalizing keeps
    // rounding from building up over repeated sets.
    set_field(local_rotation_,
              glm::normalize(p ? glm::inverse(p->rotation()) * world_rotation : world_rotation));
}

Vec3 Transform::lossy_scale() const {
    const Transform* p = parent();
    // Multiplied axis by axis: a parent of (2, 1, 1) over a local (1, 3, 1) gives (2, 3, 1).
    return p ? p->lossy_scale() * local_scale_ : local_scale_;
}

Vec3 Transform::transform_point(Vec3 local_point) const {
    std::uint64_t stamp = 0;
    return Vec3(cached_world(stamp) * glm::vec4(local_point, 1.0f));
}

Vec3 Transform::inverse_transform_point(Vec3 world_point) const {
    // Needs a non-zero scale on each axis all the way up, as a flattened matrix has no inverse;
    // set_position asks the same of the parent.
    return Vec3(glm::inverse(world_matrix()) * glm::vec4(world_point, 1.0f));
}

Transform* Transform::parent() const {
    GameObject* p = game_object().parent();
    return p ? &p->transform() : nullptr;
}

std::size_t Transform::child_count() const {
    return game_object().child_count();
}
Transform& Transform::child(long long index) const {
    return game_object().child(index).transform();
}
int Transform::sibling_index() const {
    return game_object().sibling_index();
}
void Transform::set_sibling_index(int index) {
    game_object().set_sibling_index(index);
}

// The whole way up, every time: an object moved under a new parent takes a parent not marked yet. A
// move in the tree changes the world's structure, and the cache marks again after it.
void Transform::watch() {
    for (Transform* t = this; t; t = t->parent())
        t->watched_ = true;
}

void Transform::set_parent(Transform* parent, bool keep_world_pose) {
    game_object().set_parent(parent ? &parent->game_object() : nullptr, keep_world_pose);
}

} // namespace engine
