/*
 * Holds the tracks of a cutscene, reads them from JSON and poses their objects for a given time.
 * evaluate() keeps no state between calls, so its caller owns the clock and may pass any time.
 * Activation tracks run first and animation tracks second, each in list order, so where two write
 * the same property the later one stays.
 */
#include "engine/anim/Timeline.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/io/Json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// A missing key is fine and leaves `out` at its value; false means only that a time was present
// but unusable.
bool load_time(float& out, const nlohmann::json& j, const char* key, LoadContext& ctx) {
    if (!j.contains(key)) return true;
    const nlohmann::json& v = j[key];
    const auto seconds = json_float(v);
    if (!seconds || *seconds < 0.0f) {
        ctx.error(std::string("a track's \"") + key + "\" is 0 or more seconds");
        return false;
    }
    out = *seconds;
    return true;
}

bool load_track_object(Ref<GameObject>& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.contains("object")) {
        ctx.error("a track needs an \"object\"");
        return false;
    }
    FieldTraits<Ref<GameObject>>::load(out, j["object"], ctx);
    return true;
}

} // namespace

void Timeline::describe(ClassBuilder<Timeline>& c) {
    c.field("duration", &Timeline::duration);
    c.field("activation_tracks", &Timeline::activation_tracks);
    c.field("animation_tracks", &Timeline::animation_tracks);
}

void Timeline::evaluate(float t) const {
    // An object destroyed during the cutscene has no state left to keep: its track is skipped.
    for (const ActivationTrack& track : activation_tracks)
        if (GameObject* o = track.object.try_get()) o->set_active(track.start <= t && t < track.end);
    for (const AnimationTrack& track : animation_tracks) {
        GameObject* o = track.object.try_get();
        // Before its start a track leaves the object untouched. Past the clip's end it is still
        // sampled on every call, holding the last pose or looping, and so keeps overriding other
        // changes to those properties.
        if (o && track.clip && t >= track.start) track.clip->sample(*o, t - track.start);
    }
}

void FieldTraits<ActivationTrack>::load(ActivationTrack& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object())
        return ctx.error("an activation track is {\"object\": path, \"start\": s, \"end\": s}");
    for (const auto& [key, value] : j.items())
        if (key != "object" && key != "start" && key != "end")
            ctx.error("an activation track has no key \"" + key + "\"");
    load_track_object(out.object, j, ctx);
    // The order is compared only when both times could be read, so one bad time gives one error.
    // An omitted time counts with its default of 0: a start of 1 without an end is reported here,
    // as 0 < 1.
    if (load_time(out.start, j, "start", ctx) && load_time(out.end, j, "end", ctx) && out.end < out.start)
        ctx.error("an activation track ends before it starts");
}

std::string FieldTraits<ActivationTrack>::print(const ActivationTrack& t) {
    return FieldTraits<Ref<GameObject>>::print(t.object) + " " + format_number(t.start) + ".." +
           format_number(t.end);
}

void FieldTraits<AnimationTrack>::load(AnimationTrack& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object())
        return ctx.error("an animation track is {\"object\": path, \"clip\": name, \"start\": s}");
    for (const auto& [key, value] : j.items())
        if (key != "object" && key != "clip" && key != "start")
            ctx.error("an animation track has no key \"" + key + "\"");
    load_track_object(out.object, j, ctx);
    // An explicit null is treated like a missing clip and gets the same message instead of going
    // to the clip loader.
    if (!j.contains("clip") || j["clip"].is_null())
        ctx.error("an animation track needs a \"clip\"");
    else
        out.clip = Clip::load_named(j["clip"], ctx);
    load_time(out.start, j, "start", ctx);
}

std::string FieldTraits<AnimationTrack>::print(const AnimationTrack& t) {
    return FieldTraits<Ref<GameObject>>::print(t.object) + " " +
           FieldTraits<std::shared_ptr<const Clip>>::print(t.clip) + " from " + format_number(t.start);
}

} // namespace engine
