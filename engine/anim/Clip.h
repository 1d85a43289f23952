#pragma once

#include "engine/core/FieldTraits.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;
struct Clip;

enum class ClipProperty { Position, Rotation, Scale, Active };

struct ClipVecKey {
    float time = 0.0f;
    Vec3 value{0.0f};
};

struct ClipBoolKey {
    float time = 0.0f;
    bool value = false;
};

// One animated property of one object. Position, rotation (Euler degrees) and scale use `vec_keys`;
// active uses `bool_keys`. Keys are in time order.
struct ClipTrack {
    std::string
        path; // "" for the object itself, "Arm/Hand" for a descendant by names, "*/Arm" for each child's
    ClipProperty property = ClipProperty::Position;
    std::vector<ClipVecKey> vec_keys;
    std::vector<ClipBoolKey> bool_keys;
};

// The value one track gives its target at one moment; animators blend these before applying them.
struct PoseValue {
    GameObject* object = nullptr;
    ClipProperty property = ClipProperty::Position;
    Vec3 vec{0.0f};
    Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    bool flag = false;
};
using Pose = std::vector<PoseValue>;

// The objects each track of one clip animates below one root. Finding them by name (wildcards
// included) is most of what sampling a rig costs, so a player keeps one of these per clip and it
// finds them again only when the tree below the root has changed since (an object made, destroyed,
// moved, reordered or renamed there; not elsewhere in the world). Off-world roots are looked up
// every time. A clip's keys are taken to stay
// as they are once it is bound.
class ClipBinding {
public:
    // The targets of the clip's tracks, in track order; track i owns [offset(i), offset(i + 1)).
    // A track naming no descendant makes the whole clip a fault, thrown by every sample as before.
    void resolve(const Clip& clip, GameObject& root);
    std::size_t offset(std::size_t track) const { return offsets_[track]; }
    GameObject* target(std::size_t index) const { return targets_[index]; }
    // A rotation track's keys as quaternions, worked out once: track i's keys start at rotation(i).
    const Quat* rotation(std::size_t track) const { return rotations_.data() + rotation_offsets_[track]; }

    // Scratch space for a sample, kept so a frame allocates nothing.
    Pose scratch;

private:
    const Clip* clip_ = nullptr;
    GameObject* root_ = nullptr;
    World* world_ = nullptr;
    std::uint64_t version_ = 0;
    std::vector<std::size_t> offsets_;
    std::vector<GameObject*> targets_;
    std::vector<std::size_t> rotation_offsets_;
    std::vector<Quat> rotations_;
    std::string fault_;
};

// A keyframed motion shared by every animator, legacy player and cutscene that names it. Keys
// interpolate linearly (rotations as quaternions), hold their value before the first and after the
// last key, and active keys switch without interpolation.
struct Clip {
    std::string name; // its key in the file's "clips" section
    float length = 0.0f;
    bool loop = false;
    Vec3 root_velocity{0.0f}; // units per second in the object's own frame, for root motion
    std::vector<ClipTrack> tracks;

    // Applies every track at time t (wrapped when the clip loops, clamped to the length otherwise).
    // A path naming no descendant of `root` is an EngineError.
    void sample(GameObject& root, float t) const;
    // The same values without applying them, appended to `out`.
    void sample_pose(GameObject& root, float t, Pose& out) const;
    // What the animated properties read now, appended to `out` in track order.
    void current_pose(GameObject& root, Pose& out) const;
    // The same three with the targets kept in `binding` from one call to the next.
    void sample(GameObject& root, float t, ClipBinding& binding) const;
    void sample_pose(GameObject& root, float t, Pose& out, ClipBinding& binding) const;
    void current_pose(GameObject& root, Pose& out, ClipBinding& binding) const;
    // The time a sample at t actually reads.
    float local_time(float t) const;

    // {"length": 1, "loop": false, "root_velocity": [x, y, z], "tracks": [{"path": "Arm",
    // "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [-90, 0, 0]]]}]}; faults go to the context.
    static std::shared_ptr<Clip> load(const nlohmann::json& j, LoadContext& ctx);
    // A clip named from the "clips" section or given inline; the named one keeps its key as its name.
    static std::shared_ptr<Clip> load_named(const nlohmann::json& j, LoadContext& ctx);
};

void apply_pose(const Pose& pose);
// Replaces the values of targets both poses have and appends the others.
void overlay_pose(Pose& base, const Pose& over);
// Linear between two poses of the same targets in the same order; active flags switch half way.
Pose blend_poses(const Pose& from, const Pose& to, float weight);

template <> struct FieldTraits<std::shared_ptr<const Clip>> {
    static constexpr const char* name = "clip";
    static void load(std::shared_ptr<const Clip>& out, const nlohmann::json& j, LoadContext& ctx);
    static std::string print(const std::shared_ptr<const Clip>& c) { return c ? quote(c->name) : "none"; }
};

} // namespace engine
