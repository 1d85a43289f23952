#pragma once

#include "engine/anim/Clip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

template <class T> class ClassBuilder;

// The object is active exactly while start <= t < end.
struct ActivationTrack {
    Ref<GameObject> object;
    float start = 0.0f;
    float end = 0.0f;
};

// The clip plays on the object from `start`, sampled at t - start.
struct AnimationTrack {
    Ref<GameObject> object;
    std::shared_ptr<const Clip> clip;
    float start = 0.0f;
};

// The data of a cutscene; a CutscenePlayer plays it.
class Timeline : public Behaviour {
public:
    float duration = 0.0f; // seconds
    std::vector<ActivationTrack> activation_tracks;
    std::vector<AnimationTrack> animation_tracks;

    // Poses every track's object at time t of the cutscene.
    void evaluate(float t) const;

    static void describe(ClassBuilder<Timeline>& c);
};

// {"object": "/Intro/Banner", "start": 0, "end": 1.5}
template <> struct FieldTraits<ActivationTrack> {
    static constexpr const char* name = "activation track";
    static void load(ActivationTrack& out, const nlohmann::json& j, LoadContext& ctx);
    static std::string print(const ActivationTrack& t);
    static GameObject* target(const ActivationTrack& t) { return t.object.try_get(); }
};

// {"object": "/Ball", "clip": "Spin", "start": 0.5}
template <> struct FieldTraits<AnimationTrack> {
    static constexpr const char* name = "animation track";
    static void load(AnimationTrack& out, const nlohmann::json& j, LoadContext& ctx);
    static std::string print(const AnimationTrack& t);
    static GameObject* target(const AnimationTrack& t) { return t.object.try_get(); }
};

} // namespace engine
