/*
 * Builds a controller from JSON and checks that its names and numbers fit together. Loading is
 * lenient in structure: a problem goes to the LoadContext and parsing continues, so one pass can
 * report several. Names are stored as text and compared only in check(), after all sections are
 * read, so the sections may come in any order. The same check() serves controllers assembled in
 * code, and the animator relies on it before it turns names into indices.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/io/NamedAsset.h"

#include <cmath>

namespace engine {

namespace {

void load_state(AnimatorController& c, const nlohmann::json& j, std::size_t index, LoadContext& ctx) {
    const std::string where = "state " + std::to_string(index);
    // Returning here drops this entry alone; the caller goes on with the next one.
    if (!j.is_object()) return ctx.error(where + ": a state is an object");
    AnimatorState state;
    for (const auto& [key, value] : j.items()) {
        if (key == "name")
            FieldTraits<std::string>::load(state.name, value, ctx);
        else if (key == "clip")
            state.clip = Clip::load_named(value, ctx);
        else if (key == "speed")
            FieldTraits<float>::load(state.speed, value, ctx);
        else
            ctx.error(where + ": a state has no key \"" + key + "\"");
    }
    // Tested after the loop, so it catches both a missing key and an empty name. An unknown key,
    // by contrast, is reported but the state is still kept.
    if (state.name.empty()) return ctx.error(where + ": a state needs a \"name\"");
    c.states.push_back(std::move(state));
}

void load_transition(AnimatorController& c, const nlohmann::json& j, std::size_t index, LoadContext& ctx) {
    const std::string where = "transition " + std::to_string(index);
    if (!j.is_object()) return ctx.error(where + ": a transition is an object");
    AnimatorTransition t;
    for (const auto& [key, value] : j.items()) {
        if (key == "from")
            FieldTraits<std::string>::load(t.from, value, ctx);
        else if (key == "to")
            FieldTraits<std::string>::load(t.to, value, ctx);
        else if (key == "param")
            FieldTraits<std::string>::load(t.param, value, ctx);
        else if (key == "value")
            FieldTraits<bool>::load(t.value, value, ctx);
        else if (key == "duration")
            FieldTraits<float>::load(t.duration, value, ctx);
        else
            ctx.error(where + ": a transition has no key \"" + key + "\"");
    }
    // Looks at the JSON rather than at t, because t.value defaults to true and would hide a
    // missing "value". A missing "duration" is accepted and stays 0, an immediate switch.
    if (!j.contains("from") || !j.contains("to") || !j.contains("param") || !j.contains("value"))
        return ctx.error(where + ": a transition needs \"from\", \"to\", \"param\" and \"value\"");
    c.transitions.push_back(std::move(t));
}

} // namespace

// Returns the first match, which check() uses to detect repeats.
int AnimatorController::find_state(const std::string& state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorController::find_parameter(const std::string& param) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == param) return static_cast<int>(i);
    return -1;
}

// Gathers all the faults into one string joined by "; " instead of stopping at the first; an empty
// result means the controller can be bound.
std::string AnimatorController::check() const {
    std::string faults;
    auto fault = [&faults](const std::string& f) { faults += (faults.empty() ? "" : "; ") + f; };
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The name is reserved because a transition from "Any" could otherwise mean either this
        // state or all of them.
        if (states[i].name == any_state) fault("a state cannot be named \"Any\"");
        // A repeat finds the earlier index instead of its own: in Idle, Run, Idle the state at 2
        // is found at 0 and reported, while the one at 0 passes.
        if (find_state(states[i].name) != static_cast<int>(i))
            fault("state " + quote(states[i].name) + " is repeated");
        // Only infinity and NaN are refused, so zero and negative speeds pass.
        if (!std::isfinite(states[i].speed)) fault("state " + quote(states[i].name) + " has no finite speed");
    }
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (find_parameter(parameters[i].name) != static_cast<int>(i))
            fault("parameter " + quote(parameters[i].name) + " is repeated");
    for (const AnimatorTransition& t : transitions) {
        if (t.from != any_state && find_state(t.from) < 0)
            fault("a transition is from unknown state " + quote(t.from));
        // "Any" has no exemption here, unlike the source above: a transition needs one definite
        // state to enter.
        if (find_state(t.to) < 0) fault("a transition is to unknown state " + quote(t.to));
        if (find_parameter(t.param) < 0) fault("a transition reads unknown parameter " + quote(t.param));
        // NaN needs the isfinite test, since comparing it with 0 is false.
        if (!std::isfinite(t.duration) || t.duration < 0.0f) fault("a transition's duration is 0 or more");
    }
    return faults;
}

std::shared_ptr<AnimatorController> AnimatorController::load(const nlohmann::json& j, LoadContext& ctx) {
    // This is the one case that returns null. Later errors still return the controller as far as
    // it was filled, so a caller has to consult the context to know whether loading succeeded.
    if (!j.is_object()) {
        ctx.error("a controller is an object, got " + detail::json_kind(j));
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    for (const auto& [key, value] : j.items()) {
        if (key == "name")
            FieldTraits<std::string>::load(c->name, value, ctx);
        else if (key == "states") {
            if (!value.is_array())
                ctx.error("a controller's \"states\" is an array");
            else
                for (std::size_t i = 0; i < value.size(); ++i)
                    load_state(*c, value[i], i, ctx);
        } else if (key == "parameters") {
            if (!value.is_object())
                ctx.error("a controller's \"parameters\" is an object of names and defaults");
            else
                for (const auto& [param, def] : value.items()) {
                    // A parameter with a bad default is still added, as false, so transitions that
                    // read it do not raise a second, misleading error about an unknown name.
                    AnimatorParameter p{param, false};
                    if (!def.is_boolean())
                        ctx.error("parameter " + quote(param) + " defaults to true or false");
                    else
                        p.default_value = def.get<bool>();
                    c->parameters.push_back(std::move(p));
                }
        } else if (key == "transitions") {
            if (!value.is_array())
                ctx.error("a controller's \"transitions\" is an array");
            else
                for (std::size_t i = 0; i < value.size(); ++i)
                    load_transition(*c, value[i], i, ctx);
        } else
            ctx.error("a controller has no key \"" + key + "\"");
    }
    // Required here because check() accepts an empty state list, which the animator would bind and
    // then never play.
    if (c->states.empty()) ctx.error("a controller needs at least one state");
    if (std::string faults = c->check(); !faults.empty()) ctx.error("controller: " + faults);
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::load_named(const nlohmann::json& j,
                                                                   LoadContext& ctx) {
    // Stays empty when the value is not a string, and the controller then keeps whatever name its
    // own JSON gave it.
    const std::string name = j.is_string() ? j.get<std::string>() : "";
    return load_named_asset<AnimatorController>(j, ctx, "controllers",
                                                [&name](const nlohmann::json& entry, LoadContext& c) {
                                                    auto controller = AnimatorController::load(entry, c);
                                                    // The key it was requested by replaces any "name"
                                                    // inside the entry, so messages quote the name that
                                                    // the referring file uses.
                                                    if (controller && !name.empty()) controller->name = name;
                                                    return controller;
                                                });
}

void FieldTraits<std::shared_ptr<const AnimatorController>>::load(
    std::shared_ptr<const AnimatorController>& out, const nlohmann::json& j, LoadContext& ctx) {
    // Assigned whatever the outcome, so a failed load that yields null also clears the field's
    // earlier value.
    out = AnimatorController::load_named(j, ctx);
}

} // namespace engine
