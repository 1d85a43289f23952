/*
 * Turns keyframed clips into property values for the objects below a root, and reads such clips
 * from JSON. Sampling runs in a fixed order: a ClipBinding resolves track paths to objects, the
 * time is mapped into the clip, each track's keys are interpolated into a Pose, and apply_pose
 * writes that pose to the scene. Stopping at the Pose lets callers overlay or blend values before
 * anything moves. The loader reports faults to its context and mostly reads on, so one pass can
 * show several of them.
 */
#include "engine/anim/Clip.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Json.h"
#include "engine/io/NamedAsset.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A "*" segment stands for every child, so one clip on a container animates each model it holds
// (the player's characters share one rig and its joint names).
void collect_targets(GameObject& at, const std::string& path, std::size_t pos,
                     std::vector<GameObject*>& out) {
    // The test is >= because the last segment recurses with next + 1, one past the end: in
    // "Arm/Hand" (8 characters) the segments start at 0 and 4, and the call after "Hand" gets pos
    // 9. An empty path ends here at once and yields the root itself.
    if (pos >= path.size()) {
        out.push_back(&at);
        return;
    }
    std::size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    const std::string segment = path.substr(pos, next - pos);
    if (segment == "*") {
        for (std::size_t i = 0; i < at.child_count(); ++i)
            collect_targets(at.child(static_cast<long long>(i)), path, next + 1, out);
        return;
    }
    if (GameObject* child = at.find_child(segment)) collect_targets(*child, path, next + 1, out);
}

// Finds the first key later than t and blends from the key before it: with keys at 0 and 2, t =
// 0.5 gives a weight of 0.25. Keys up to t have been skipped by then, so a.time <= t < b.time and
// the divisor is above zero. Two later keys sharing a time therefore make a jump, with the second
// one's value taken from that time on.
Vec3 sample_vec(const std::vector<ClipVecKey>& keys, float t) {
    if (keys.empty()) return Vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const ClipVecKey& b = keys[i];
        if (t >= b.time) continue;
        const ClipVecKey& a = keys[i - 1];
        return math::lerp(a.value, b.value, (t - a.time) / (b.time - a.time));
    }
    return keys.back().value;
}

// `rotations` holds each key's value as a quaternion.
Quat sample_rotation(const std::vector<ClipVecKey>& keys, const Quat* rotations, float t) {
    if (keys.empty()) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    // `rotations` must point at this track's own first quaternion and run parallel to `keys`,
    // since one index serves both. The search is the same as in sample_vec.
    if (t <= keys.front().time) return rotations[0];
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const ClipVecKey& b = keys[i];
        if (t >= b.time) continue;
        const ClipVecKey& a = keys[i - 1];
        return math::nlerp(rotations[i - 1], rotations[i], (t - a.time) / (b.time - a.time));
    }
    return rotations[keys.size() - 1];
}

bool sample_bool(const std::vector<ClipBoolKey>& keys, float t) {
    if (keys.empty()) return false;
    // Starting from the first key's value holds it for times before that key. After that the last
    // key at or before t wins, so with false at 0 and true at 1 the switch happens exactly at t =
    // 1.
    bool value = keys.front().value;
    for (const ClipBoolKey& k : keys) {
        if (k.time > t) break;
        value = k.value;
    }
    return value;
}

// A track built in code without keys animates nothing rather than snapping its target to zero.
bool has_keys(const ClipTrack& track) {
    return track.property == ClipProperty::Active ? !track.bool_keys.empty() : !track.vec_keys.empty();
}

// An object's position and its rotation count as separate targets, so both the object and the
// property have to match.
bool same_target(const PoseValue& a, const PoseValue& b) {
    return a.object == b.object && a.property == b.property;
}

bool parse_property(const std::string& s, ClipProperty& out) {
    if (s == "position")
        out = ClipProperty::Position;
    else if (s == "rotation")
        out = ClipProperty::Rotation;
    else if (s == "scale")
        out = ClipProperty::Scale;
    else if (s == "active")
        out = ClipProperty::Active;
    else
        return false;
    return true;
}

// A leading or doubled slash would make collect_targets look for a child with an empty name, and a
// trailing one would be silently ignored there, so all three are refused on loading.
bool valid_path(const std::string& path) {
    if (path.empty()) return true;
    if (path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string::npos;
}

// Reads one track's keys; returns the time of its last key, or -1 when it has none.
float load_keys(ClipTrack& track, const nlohmann::json& keys, const std::string& where, LoadContext& ctx) {
    if (!keys.is_array() || keys.empty()) {
        ctx.error(where + ": \"keys\" is a non-empty array of [time, value]");
        return -1.0f;
    }
    // Below every accepted time, so a first key at 0 passes the order check.
    float previous = -1.0f;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const nlohmann::json& k = keys[i];
        const std::string key_where = where + " key " + std::to_string(i);
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
            ctx.error(key_where + ": a key is [time, value]");
            continue;
        }
        // A number that json_float cannot give falls to -1 and so shares the error for negative
        // times.
        const float time = json_float(k[0]).value_or(-1.0f);
        if (time < 0.0f) {
            ctx.error(key_where + ": the time is a number of seconds from 0");
            continue;
        }
        // Equal times pass, as they are how a track jumps. A key out of order is reported but
        // still read, so that faults in its value and in later keys show up too.
        if (time < previous) ctx.error(key_where + ": keys go in time order");
        previous = time;
        if (track.property == ClipProperty::Active) {
            if (!k[1].is_boolean()) {
                ctx.error(key_where + ": an active key's value is true or false");
                continue;
            }
            track.bool_keys.push_back({time, k[1].get<bool>()});
        } else {
            const nlohmann::json& v = k[1];
            // The size is checked before the elements are indexed. A value of the wrong shape
            // leaves x, y and z empty and ends in the one error below.
            const bool three = v.is_array() && v.size() == 3;
            const auto x = three ? json_float(v[0]) : std::nullopt;
            const auto y = three ? json_float(v[1]) : std::nullopt;
            const auto z = three ? json_float(v[2]) : std::nullopt;
            if (!x || !y || !z) {
                ctx.error(key_where + ": the value is [x, y, z]");
                continue;
            }
            track.vec_keys.push_back({time, Vec3(*x, *y, *z)});
        }
    }
    return previous;
}

void load_track(Clip& clip, const nlohmann::json& j, std::size_t index, LoadContext& ctx) {
    const std::string where = "track " + std::to_string(index);
    if (!j.is_object()) return ctx.error(where + ": a track is an object");
    ClipTrack track;
    for (const auto& [key, value] : j.items())
        if (key != "path" && key != "property" && key != "keys")
            ctx.error(where + ": a track has no key \"" + key + "\"");
    // A missing path keeps the default "", the root itself. A bad one is reported and reading goes
    // on, because the keys can be checked without it.
    if (j.contains("path")) {
        if (!j["path"].is_string() || !valid_path(j["path"].get<std::string>()))
            ctx.error(where + ": \"path\" is a text like \"Arm/Hand\" (\"\" for the object itself)");
        else
            track.path = j["path"].get<std::string>();
    }
    // The property must be known before the keys are read, since load_keys uses it to choose
    // between true/false values and [x, y, z]. Without it the track is dropped.
    if (!j.contains("property") || !j["property"].is_string() ||
        !parse_property(j["property"].get<std::string>(), track.property))
        return ctx.error(where + ": \"property\" is one of position, rotation, scale, active");
    if (!j.contains("keys")) return ctx.error(where + ": a track needs \"keys\"");
    load_keys(track, j["keys"], where, ctx);
    clip.tracks.push_back(std::move(track));
}

// Takes the back of the list as the latest key, which holds only while keys are in time order.
float last_key_time(const ClipTrack& track) {
    if (!track.vec_keys.empty()) return track.vec_keys.back().time;
    if (!track.bool_keys.empty()) return track.bool_keys.back().time;
    return 0.0f;
}

} // namespace

float Clip::local_time(float t) const {
    // Written as a negation so that a NaN length also lands here, before it can reach fmod.
    if (!(length > 0.0f)) return 0.0f;
    if (loop) {
        // fmod keeps the sign of t, so negative times are shifted up by one length: with length 2,
        // t = -0.25 becomes 1.75. A looping clip read at exactly its length gives 0, while a clip
        // that does not loop stays at its end.
        float wrapped = std::fmod(t, length);
        if (wrapped < 0.0f) wrapped += length;
        return wrapped;
    }
    return t < 0.0f ? 0.0f : (t > length ? length : t);
}

void ClipBinding::resolve(const Clip& clip, GameObject& root) {
    World* world = root.world_or_null();
    // The track count too: a clip built in code may gain tracks after it was first bound.
    if (world && world == world_ && &clip == clip_ && &root == root_ && root.tree_version() == version_ &&
        offsets_.size() == clip.tracks.size() + 1) {
        // A remembered fault is thrown again without walking the tree, until something makes the
        // lookup stale.
        if (!fault_.empty()) throw EngineError(fault_);
        return;
    }
    clip_ = nullptr; // a lookup that throws half way leaves nothing that looks valid
    offsets_.clear();
    targets_.clear();
    rotation_offsets_.clear();
    rotations_.clear();
    fault_.clear();
    for (const ClipTrack& track : clip.tracks) {
        // Pushed before tracks without keys are skipped, so every track index has an entry and a
        // skipped track gets an empty range. Tracks with 1, 0 and 2 targets end up with offsets 0,
        // 1, 1, 3.
        offsets_.push_back(targets_.size());
        rotation_offsets_.push_back(rotations_.size());
        if (track.property == ClipProperty::Rotation)
            for (const ClipVecKey& k : track.vec_keys)
                rotations_.push_back(math::euler(k.value));
        if (!has_keys(track)) continue;
        const std::size_t before = targets_.size();
        collect_targets(root, track.path, 0, targets_);
        // Only the first track without a target is named in the error.
        if (targets_.size() == before && fault_.empty())
            fault_ =
                "clip " + quote(clip.name) + ": " + root.path() + " has no descendant \"" + track.path + "\"";
    }
    // The closing entry lets offset(i + 1) work for the last track, and is why the check above
    // expects one more offset than there are tracks.
    offsets_.push_back(targets_.size());
    // Stored before the throw below, so a failed lookup is remembered as well. Without a world
    // clip_ stays null, which makes the next call look everything up again.
    if (world) {
        clip_ = &clip;
        root_ = &root;
        world_ = world;
        version_ = root.tree_version();
    }
    if (!fault_.empty()) throw EngineError(fault_);
}

// The binding lives for this call only, so all targets are looked up each time; a caller sampling
// every frame should keep its own.
void Clip::sample_pose(GameObject& root, float t, Pose& out) const {
    ClipBinding binding;
    sample_pose(root, t, out, binding);
}

void Clip::sample_pose(GameObject& root, float t, Pose& out, ClipBinding& binding) const {
    // Has to come first: the offsets, targets and rotations read below are only valid for this
    // clip and root after resolve() returns.
    binding.resolve(*this, root);
    const float lt = local_time(t);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::size_t first = binding.offset(i);
        const std::size_t last = binding.offset(i + 1);
        if (first == last) continue; // no keys
        const ClipTrack& track = tracks[i];
        // Computed once per track and then copied to each of its targets, so a wildcard track
        // costs one key search however many objects it matches.
        PoseValue v;
        v.property = track.property;
        switch (track.property) {
        case ClipProperty::Position:
        case ClipProperty::Scale:
            v.vec = sample_vec(track.vec_keys, lt);
            break;
        case ClipProperty::Rotation:
            v.rot = sample_rotation(track.vec_keys, binding.rotation(i), lt);
            break;
        case ClipProperty::Active:
            v.flag = sample_bool(track.bool_keys, lt);
            break;
        }
        for (std::size_t k = first; k < last; ++k) {
            v.object = binding.target(k);
            out.push_back(v);
        }
    }
}

void Clip::current_pose(GameObject& root, Pose& out) const {
    ClipBinding binding;
    current_pose(root, out, binding);
}

// Walks tracks and targets in the same order as sample_pose, and skips the same keyless tracks
// through their empty ranges. The two poses of one clip and root therefore line up entry by entry,
// as blend_poses requires.
void Clip::current_pose(GameObject& root, Pose& out, ClipBinding& binding) const {
    binding.resolve(*this, root);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const ClipTrack& track = tracks[i];
        for (std::size_t k = binding.offset(i); k < binding.offset(i + 1); ++k) {
            GameObject* target = binding.target(k);
            PoseValue v;
            v.object = target;
            v.property = track.property;
            const Transform& tr = target->transform();
            switch (track.property) {
            case ClipProperty::Position:
                v.vec = tr.local_position();
                break;
            case ClipProperty::Scale:
                v.vec = tr.local_scale();
                break;
            case ClipProperty::Rotation:
                v.rot = tr.local_rotation();
                break;
            case ClipProperty::Active:
                v.flag = target->active_self();
                break;
            }
            out.push_back(v);
        }
    }
}

void Clip::sample(GameObject& root, float t) const {
    ClipBinding binding;
    sample(root, t, binding);
}

void Clip::sample(GameObject& root, float t, ClipBinding& binding) const {
    // Cleared because sample_pose appends. The whole pose is worked out before any of it is
    // applied, so a path fault throws while every object is still untouched.
    binding.scratch.clear();
    sample_pose(root, t, binding.scratch, binding);
    apply_pose(binding.scratch);
}

// Values are written in order, so when a target occurs twice the later one stays. Each entry needs
// a live object, as the pointer is used unchecked.
void apply_pose(const Pose& pose) {
    for (const PoseValue& v : pose) {
        Transform& tr = v.object->transform();
        switch (v.property) {
        case ClipProperty::Position:
            tr.set_local_position(v.vec);
            break;
        case ClipProperty::Scale:
            tr.set_local_scale(v.vec);
            break;
        case ClipProperty::Rotation:
            tr.set_local_rotation(v.rot);
            break;
        case ClipProperty::Active:
            v.object->set_active(v.flag);
            break;
        }
    }
}

void overlay_pose(Pose& base, const Pose& over) {
    for (const PoseValue& v : over) {
        bool replaced = false;
        // There is no break, so duplicates of a target in `base` are all replaced and an old value
        // cannot win later in apply_pose.
        for (PoseValue& b : base)
            if (same_target(b, v)) {
                b = v;
                replaced = true;
            }
        if (!replaced) base.push_back(v);
    }
}

Pose blend_poses(const Pose& from, const Pose& to, float weight) {
    if (from.size() != to.size()) throw EngineError("blended poses must have the same targets");
    // Copying `to` supplies the object and property of every entry; the loop then overwrites the
    // values.
    Pose out = to;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!same_target(from[i], to[i])) throw EngineError("blended poses must have the same targets");
        PoseValue& v = out[i];
        // All three values are blended whatever the property, as apply_pose reads only the one
        // that belongs to it. Weight 0 gives `from` and 1 gives `to`: 2 and 6 at 0.25 make 3. A
        // flag already takes the value of `to` at exactly 0.5.
        v.vec = math::lerp(from[i].vec, to[i].vec, weight);
        v.rot = math::nlerp(from[i].rot, to[i].rot, weight);
        v.flag = weight < 0.5f ? from[i].flag : to[i].flag;
    }
    return out;
}

std::shared_ptr<Clip> Clip::load(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("a clip is an object, got " + detail::json_kind(j));
        return nullptr;
    }
    auto clip = std::make_shared<Clip>();
    // Tells a missing length from a given 0, since both leave clip->length at 0.
    bool has_length = false;
    for (const auto& [key, value] : j.items()) {
        if (key == "name")
            FieldTraits<std::string>::load(clip->name, value, ctx);
        else if (key == "length") {
            has_length = true;
            FieldTraits<float>::load(clip->length, value, ctx);
        } else if (key == "loop")
            FieldTraits<bool>::load(clip->loop, value, ctx);
        else if (key == "root_velocity")
            FieldTraits<Vec3>::load(clip->root_velocity, value, ctx);
        else if (key == "tracks") {
            if (!value.is_array())
                ctx.error("a clip's \"tracks\" is an array");
            else
                for (std::size_t i = 0; i < value.size(); ++i)
                    load_track(*clip, value[i], i, ctx);
        } else
            ctx.error("a clip has no key \"" + key + "\"");
    }
    float last = 0.0f;
    for (const ClipTrack& t : clip->tracks)
        last = std::max(last, last_key_time(t));
    // Without a length the clip ends at its latest key: tracks ending at 0.8 and 1 give 1. A
    // longer length holds the last values for the rest, while a shorter one is an error.
    if (!has_length)
        clip->length = last;
    else if (!std::isfinite(clip->length) || clip->length < 0.0f)
        ctx.error("a clip's \"length\" is 0 or more seconds");
    else if (last > clip->length)
        ctx.error("a clip has keys after its length");
    // A faulty clip fails the whole file, so what was read is good enough to hand back.
    return clip;
}

std::shared_ptr<Clip> Clip::load_named(const nlohmann::json& j, LoadContext& ctx) {
    const std::string name = j.is_string() ? j.get<std::string>() : "";
    return load_named_asset<Clip>(j, ctx, "clips", [&name](const nlohmann::json& entry, LoadContext& c) {
        auto clip = Clip::load(entry, c);
        // The name used for the lookup replaces any "name" inside the entry; an inline clip keeps
        // its own.
        if (clip && !name.empty()) clip->name = name;
        return clip;
    });
}

void FieldTraits<std::shared_ptr<const Clip>>::load(std::shared_ptr<const Clip>& out, const nlohmann::json& j,
                                                    LoadContext& ctx) {
    out = Clip::load_named(j, ctx);
}

} // namespace engine
