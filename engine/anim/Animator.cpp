/*
 * Runs a controller's states on the object tree below the animator and writes the resulting pose
 * once per late_update. bind() turns the controller's names into index tables, and the calls that
 * depend on those tables go through it first. A state change either cuts through enter() or blends
 * through fade_to(), which records a rest pose that the following frames blend over. Each update
 * picks a transition, advances the clocks, applies one clip or a blend of two, and adds root
 * motion last.
 */
#include "engine/anim/Animator.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Animator::describe(ClassBuilder<Animator>& c) {
    // This exposes the member itself, so a loaded controller does not pass through set_controller;
    // bind() therefore runs the check again.
    c.field("controller", &Animator::controller_);
    c.field("apply_root_motion", &Animator::apply_root_motion);
    c.operation("Play", &Animator::play);
}

void Animator::set_controller(std::shared_ptr<const AnimatorController> controller) {
    // Checked before the assignment, so a faulty controller throws and leaves the present one in
    // place.
    if (controller)
        if (std::string faults = controller->check(); !faults.empty())
            throw EngineError("controller " + quote(controller->name) + ": " + faults);
    controller_ = std::move(controller);
    bind();
}

bool Animator::bind() {
    // Compares pointers, so setting the same controller again restarts nothing. bound_ also shares
    // ownership, which keeps a new controller from reusing the old one's address and passing for
    // it.
    if (controller_ == bound_) return controller_ != nullptr;
    bound_ = nullptr;
    params_.clear();
    transition_from_.clear();
    transition_to_.clear();
    transition_param_.clear();
    bindings_.clear();
    current_ = -1;
    state_time_ = 0.0f;
    end_fade();
    if (!controller_) return false;
    if (std::string faults = controller_->check(); !faults.empty()) {
        // Dropped, so the fault is reported once rather than every frame.
        const std::string name = controller_->name;
        controller_ = nullptr;
        throw EngineError("controller " + quote(name) + ": " + faults);
    }
    const AnimatorController& c = *controller_;
    for (const AnimatorParameter& p : c.parameters)
        params_.push_back(p.default_value);
    for (const AnimatorTransition& t : c.transitions) {
        // The three tables run parallel to c.transitions. With states Idle and Run and one
        // parameter, a transition from Any to Run is stored as from -1, to 1, param 0.
        transition_from_.push_back(t.from == AnimatorController::any_state ? -1 : c.find_state(t.from));
        transition_to_.push_back(c.find_state(t.to));
        transition_param_.push_back(c.find_parameter(t.param));
    }
    bindings_.resize(c.states.size());
    // Set only after the tables are filled, so an exception on the way leaves the animator
    // unbound.
    bound_ = controller_;
    // A controller without states still binds, but current_ stays -1 and late_update does nothing.
    if (!c.states.empty()) enter(0);
    return true;
}

bool Animator::require_controller(const std::string& call) {
    if (bind()) return true;
    log().write("warning: " + game_object().path() + " Animator has no controller: " + call + " ignored");
    return false;
}

// Reads controller_ without a null test, so call it after require_controller has succeeded.
int Animator::require_state(const std::string& state) const {
    const int s = controller_->find_state(state);
    if (s < 0) throw EngineError("controller " + quote(controller_->name) + " has no state " + quote(state));
    return s;
}

// Null means either no state (-1) or a state without a clip. Callers ask for the binding only
// after getting a clip, so -1 never indexes bindings_.
const Clip* Animator::clip_of(int state) const {
    if (!controller_ || state < 0) return nullptr;
    return at(controller_->states, state).clip.get();
}

ClipBinding& Animator::binding_of(int state) {
    return at(bindings_, state);
}

namespace {
std::uint64_t hierarchy_of(const GameObject& o) {
    return o.world_or_null() ? o.tree_version() : 0;
}
bool has_target(const Pose& pose, const PoseValue& v) {
    for (const PoseValue& p : pose)
        if (p.object == v.object && p.property == v.property) return true;
    return false;
}
void collect_subtree(GameObject& o, std::vector<const GameObject*>& out) {
    out.push_back(&o);
    for (const auto& c : o.children())
        collect_subtree(*c, out);
}
} // namespace

// Values already in fade_rest_ are kept, because the animated properties have moved since the fade
// began. Only targets not yet listed take their present value.
void Animator::rebind_fade_rest() {
    GameObject& root = game_object();
    Pose now;
    if (const Clip* from = clip_of(previous_)) from->current_pose(root, now, binding_of(previous_));
    Pose target_now;
    if (const Clip* to = clip_of(current_)) to->current_pose(root, target_now, binding_of(current_));
    overlay_pose(now, target_now);
    // Only pointers are compared here: an object that has left the tree may be gone.
    std::vector<const GameObject*> below;
    collect_subtree(root, below);
    std::erase_if(fade_rest_, [&below](const PoseValue& v) {
        return std::find(below.begin(), below.end(), v.object) == below.end();
    });
    for (const PoseValue& v : now)
        if (!has_target(fade_rest_, v)) fade_rest_.push_back(v);
    // Remembering the new version limits this work to one run per tree change.
    fade_hierarchy_ = hierarchy_of(root);
}

void Animator::enter(int state) {
    current_ = state;
    state_time_ = 0.0f;
    end_fade();
}

void Animator::end_fade() {
    fading_ = false;
    previous_ = -1;
    fade_rest_.clear();
}

// Playing the state that is already current restarts it from time 0.
void Animator::play(const std::string& state) {
    if (!require_controller("play(" + quote(state) + ")")) return;
    enter(require_state(state));
}

void Animator::cross_fade(const std::string& state, float normalized_duration) {
    if (!require_controller("cross_fade(" + quote(state) + ")")) return;
    const int target = require_state(state);
    // Tested before anything changes, so a negative, infinite or NaN duration leaves the current
    // state playing.
    if (!std::isfinite(normalized_duration) || normalized_duration < 0.0f)
        throw EngineError("a cross-fade lasts 0 or more of the target's length");
    fade_to(target, normalized_duration);
}

void Animator::fade_to(int target, float normalized_duration) {
    const Clip* to = clip_of(target);
    // The duration is a share of the target clip's length: 0.25 of a 2 second clip gives 0.5
    // seconds. A target without a clip gives 0 and so is entered at once.
    const float duration = to ? normalized_duration * to->length : 0.0f;
    if (!(duration > 0.0f)) return enter(target);
    GameObject& root = game_object();
    // The rest pose covers the targets of both clips, so a property that only one of them drives
    // still has a value on the other side of the blend.
    Pose rest;
    if (const Clip* from = clip_of(current_)) from->current_pose(root, rest, binding_of(current_));
    Pose target_rest;
    if (to) to->current_pose(root, target_rest, binding_of(target));
    overlay_pose(rest, target_rest);
    // A fade interrupting a fade starts from the pose as it stands, not from a state it had half left.
    previous_ = fading_ ? -1 : current_;
    // Must be copied before state_time_ is reset, so the outgoing clip carries on from where it
    // was.
    previous_time_ = state_time_;
    current_ = target;
    state_time_ = 0.0f;
    fading_ = true;
    fade_elapsed_ = 0.0f;
    fade_duration_ = duration;
    fade_rest_ = std::move(rest);
    fade_hierarchy_ = hierarchy_of(root);
}

void Animator::set_bool(const std::string& param, bool value) {
    if (!require_controller("set_bool(" + quote(param) + ")")) return;
    const int p = controller_->find_parameter(param);
    if (p < 0)
        throw EngineError("controller " + quote(controller_->name) + " has no parameter " + quote(param));
    // Only stores the value; transitions react to it in the next late_update.
    params_[static_cast<std::size_t>(p)] = value;
}

bool Animator::get_bool(const std::string& param) {
    if (!bind()) return false;
    const int p = controller_->find_parameter(param);
    if (p < 0)
        throw EngineError("controller " + quote(controller_->name) + " has no parameter " + quote(param));
    return params_[static_cast<std::size_t>(p)];
}

std::string Animator::current_state() {
    if (!bind() || current_ < 0) return "";
    return at(controller_->states, current_).name;
}

// Transitions are tried in the controller's order and the first match wins, at most one per frame.
void Animator::take_transitions() {
    const auto& transitions = controller_->transitions;
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const int from = transition_from_[i];
        const int to = transition_to_[i];
        // Skipping the current state keeps an "Any" transition from restarting its target on each
        // frame while its parameter holds. During a fade current_ is already the target, so a
        // further transition can interrupt the blend.
        if ((from >= 0 && from != current_) || to == current_) continue;
        if (params_[static_cast<std::size_t>(transition_param_[i])] != transitions[i].value) continue;
        fade_to(to, transitions[i].duration);
        return;
    }
}

void Animator::late_update() {
    if (!bind() || current_ < 0) return;
    take_transitions();
    const float dt = time().delta();
    const auto& states = controller_->states;
    state_time_ += dt * at(states, current_).speed;
    if (fading_) {
        if (previous_ >= 0) previous_time_ += dt * at(states, previous_).speed;
        fade_elapsed_ += dt;
        // Ending here keeps the blend weight below 1. With a 0.5 second fade and 0.2 second frames
        // the weights are 0.4 and 0.8, and the third frame plays the target alone.
        if (fade_elapsed_ >= fade_duration_) end_fade();
    }
    GameObject& root = game_object();
    const Clip* clip = clip_of(current_);
    if (fading_) {
        // Has to come before fade_rest_ is used, since its pointers may refer to objects that have
        // left the tree.
        if (fade_hierarchy_ != hierarchy_of(root)) rebind_fade_rest();
        // Both sides start from the same rest values and each clip overwrites its own targets.
        // With previous_ at -1, the outgoing side stays frozen at the rest pose.
        from_pose_ = fade_rest_;
        to_pose_ = fade_rest_;
        if (const Clip* previous = clip_of(previous_)) {
            sampled_.clear();
            previous->sample_pose(root, previous_time_, sampled_, binding_of(previous_));
            overlay_pose(from_pose_, sampled_);
        }
        if (clip) {
            sampled_.clear();
            clip->sample_pose(root, state_time_, sampled_, binding_of(current_));
            overlay_pose(to_pose_, sampled_);
        }
        apply_pose(blend_poses(from_pose_, to_pose_, fade_elapsed_ / fade_duration_));
    } else if (clip) {
        clip->sample(root, state_time_, binding_of(current_));
    }
    // Follows the pose so that the velocity is turned by the rotation the clip has just written.
    // It comes from the current state's clip alone, at full strength even during a fade.
    if (apply_root_motion && clip)
        transform().translate(math::rotate(transform().rotation(), clip->root_velocity) * dt);
}

} // namespace engine
