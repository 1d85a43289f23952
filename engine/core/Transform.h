#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace engine {

template <class T> class ClassBuilder;

// Position, rotation and scale of an object relative to its parent, and the world pose that follows.
// Parent and sibling order live on the object; the transform reads them from there.
class Transform : public Component {
public:
    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) { set_field(local_position_, p); }
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat q) { set_field(local_rotation_, q); }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) { set_field(local_scale_, s); }
    Vec3 local_euler_angles() const { return math::euler_angles(local_rotation_); }
    void set_local_euler_angles(Vec3 degrees) { set_local_rotation(math::euler(degrees)); }

    Vec3 position() const;
    void set_position(Vec3 world_position);
    Quat rotation() const;
    void set_rotation(Quat world_rotation);
    Vec3 euler_angles() const { return math::euler_angles(rotation()); }
    void set_euler_angles(Vec3 degrees) { set_rotation(math::euler(degrees)); }
    void set_position_and_rotation(Vec3 p, Quat q) {
        set_position(p);
        set_rotation(q);
    }
    // The product of the scales down the hierarchy, ignoring rotation skew.
    Vec3 lossy_scale() const;

    Vec3 forward() const { return math::forward(rotation()); }
    Vec3 up() const { return math::up(rotation()); }
    Vec3 right() const { return math::right(rotation()); }

    // Rotates about the object's own axes by Euler angles in degrees.
    void rotate(Vec3 degrees) { set_local_rotation(local_rotation_ * math::euler(degrees)); }
    void translate(Vec3 world_offset) { set_position(position() + world_offset); }

    static void describe(ClassBuilder<Transform>&) {}

    glm::mat4 local_matrix() const;
    glm::mat4 world_matrix() const;
    Vec3 transform_point(Vec3 local_point) const;
    Vec3 inverse_transform_point(Vec3 world_point) const;

    // Hierarchy helpers that read like the rest of the transform API.
    Transform* parent() const;
    std::size_t child_count() const;
    Transform& child(long long index) const;
    int sibling_index() const;
    void set_sibling_index(int index);
    void set_parent(Transform* parent, bool keep_world_pose = true);

    // A cache of world poses (the physics') marks the transforms it reads, which marks those above
    // them too. Every set of a marked transform is counted: while the count stands still and the
    // world's structure does, none of those poses has moved and the cache need not read them.
    void watch();
    bool watched() const { return watched_; }
    static std::uint64_t watched_writes() { return watched_writes_.load(std::memory_order_relaxed); }

private:
    // A set of a watched transform to the very value it holds (to the bit) moves nothing and is not
    // counted: an object the physics reads, put every frame where it already is (a clip holding a
    // pose, a spot it is placed on again), would have every step look at every shape again. Other
    // transforms are set without the comparison, which most sets would pay for nothing.
    template <class T> void set_field(T& field, const T& value) {
        if (watched_ && same_bits(field, value)) return;
        field = value;
        touched();
    }
    // memcpy rather than std::bit_cast: the browser toolchain's library lacks it.
    static std::uint32_t bits(float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    template <class T> static bool same_bits(const T& a, const T& b) {
        bool same = true;
        for (typename T::length_type i = 0; i < T::length(); ++i)
            same &= bits(a[i]) == bits(b[i]);
        return same;
    }
    void touched() {
        ++version_;
        if (watched_) watched_writes_.fetch_add(1, std::memory_order_relaxed);
    }
    // The world matrix, worked out again only when this transform was set, its parent changed or the
    // parent's own matrix was worked out again since; `stamp` tells which working-out it is.
    const glm::mat4& cached_world(std::uint64_t& stamp) const;

    static inline std::atomic<std::uint64_t> watched_writes_{0};
    // Every working-out of a world matrix gets a stamp no other ever had, so a parent freed and another
    // made at its address is never taken for the one a matrix was worked out from.
    static inline std::atomic<std::uint64_t> world_stamps_{0};
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
    bool watched_ = false;
    std::uint64_t version_ = 0; // counts this transform's sets
    // Objects deep in a character or a HUD are asked for their world pose many times a frame, each
    // time a product of every matrix above them; the last one worked out is kept with what it came from.
    mutable glm::mat4 world_{1.0f};
    mutable const Transform* world_parent_ = nullptr;
    mutable std::uint64_t world_parent_stamp_ = 0;
    mutable std::uint64_t world_version_ = 0;
    mutable std::uint64_t world_stamp_ = 0; // 0: never worked out
};

} // namespace engine
