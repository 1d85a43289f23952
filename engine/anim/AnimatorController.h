#pragma once

#include "engine/anim/Clip.h"
#include "engine/core/FieldTraits.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<const Clip> clip; // null: a state that holds the pose
    float speed = 1.0f;
};

struct AnimatorParameter {
    std::string name;
    bool default_value = false;
};

// Taken when the parameter has `value`, from `from` (or from any state when it is "Any"), never to
// the state the animator is already in. A non-zero duration cross-fades like Animator::cross_fade.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string param;
    bool value = true;
    float duration = 0.0f;
};

// The states an animator moves between, shared by every animator naming it. The first state is
// where an animator starts.
struct AnimatorController {
    static constexpr const char* any_state = "Any";

    std::string name; // its key in the file's "controllers" section
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;

    // Index of the state or parameter, or -1.
    int find_state(const std::string& state) const;
    int find_parameter(const std::string& param) const;
    // Every fault of a controller built in code (unknown names in transitions, repeated names), or "".
    std::string check() const;

    // {"states": [{"name": "Idle", "clip": "Idle", "speed": 1}], "parameters": {"running": false},
    //  "transitions": [{"from": "Any", "to": "Run", "param": "running", "value": true}]}
    static std::shared_ptr<AnimatorController> load(const nlohmann::json& j, LoadContext& ctx);
    static std::shared_ptr<AnimatorController> load_named(const nlohmann::json& j, LoadContext& ctx);
};

template <> struct FieldTraits<std::shared_ptr<const AnimatorController>> {
    static constexpr const char* name = "animator controller";
    static void load(std::shared_ptr<const AnimatorController>& out, const nlohmann::json& j,
                     LoadContext& ctx);
    static std::string print(const std::shared_ptr<const AnimatorController>& c) {
        return c ? quote(c->name) : "none";
    }
};

} // namespace engine
