#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

template <class T> class ClassBuilder;

// Plays a controller's states on its object, with cross-fades, bool transitions and root motion.
// It ticks in late_update with scaled time. Without a controller it leaves the pose alone, and the
// calls that would change it say so on the log instead.
class Animator : public Behaviour {
public:
    bool apply_root_motion = false;

    // Enters the controller's first state with the parameters at their defaults; null clears it and
    // the object keeps its pose.
    void set_controller(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Switches at once, from the start of the state.
    void play(const std::string& state);
    // Blends from the current pose over normalized_duration x the target state's clip length (scaled
    // seconds); the previous state plays on until the blend ends. 0 switches at once.
    void cross_fade(const std::string& state, float normalized_duration);
    void set_bool(const std::string& param, bool value);
    // False for every name while there is no controller.
    bool get_bool(const std::string& param);

    // The state being played or faded to; "" without a controller.
    std::string current_state();
    // Seconds in the current state, after its speed.
    float state_time() const { return state_time_; }
    bool is_in_transition() const { return fading_; }

    void late_update() override;
    static void describe(ClassBuilder<Animator>& c);

private:
    // A controller set by a scene file is bound on first use.
    bool bind();
    bool require_controller(const std::string& call);
    int require_state(const std::string& state) const;
    void enter(int state);
    void fade_to(int target, float normalized_duration);
    void end_fade();
    void take_transitions();
    const Clip* clip_of(int state) const;
    ClipBinding& binding_of(int state);
    // The tree changed during a fade: drops the resting values of objects no longer below this one
    // and takes the current values of targets the two clips have gained.
    void rebind_fade_rest();

    std::shared_ptr<const AnimatorController> controller_;
    std::shared_ptr<const AnimatorController> bound_;
    std::vector<bool> params_;
    std::vector<int> transition_from_; // -1 for "Any"
    std::vector<int> transition_to_;
    std::vector<int> transition_param_;
    int current_ = -1;
    float state_time_ = 0.0f;
    bool fading_ = false;
    int previous_ = -1;
    float previous_time_ = 0.0f;
    float fade_elapsed_ = 0.0f;
    float fade_duration_ = 0.0f;
    Pose fade_rest_;                     // what the blended properties read when the fade began
    std::uint64_t fade_hierarchy_ = 0;   // the world's tree when fade_rest_ was taken
    std::vector<ClipBinding> bindings_;  // one per state: the targets of its clip
    Pose from_pose_, to_pose_, sampled_; // scratch for a fading frame
};

} // namespace engine
