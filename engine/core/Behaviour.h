#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

#include <string>

namespace engine {

class Collider;
struct Collision;
class Input;
class Log;
class Random;
class SceneManager;
class Services;
class Store;
class Time;
class TweenPlayer;

// A component with a lifecycle. The world calls, each inside the per-callback guard:
//   on_create   once, when its object is first active in the scene
//   on_enable / on_disable   each time it or its object starts or stops being active
//   on_start    once, before its first frame, after every object loaded with it was created
//   on_update   every frame, in creation order
//   late_update after routines: the engine's own animated components (tweens, animators, ...)
//   on_destroy  when its object is destroyed
class Behaviour : public Component {
public:
    Behaviour() { is_behaviour_ = true; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;

    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_start() {}
    // The defaults tell the world this class has nothing to do each frame, so it stops calling them;
    // an override never calls them.
    virtual void on_update();
    virtual void late_update();
    virtual void on_destroy() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}

    // Runs the routine at once up to its first wait, in the caller's frame. It ends when it returns
    // or when this behaviour's object is destroyed.
    void start_routine(Routine routine, const std::string& name = "routine");
    // Starts a routine registered under `name` for this class.
    void start_routine(const std::string& name, const Value& arg = {});
    // Calls the registered operation `name` once after `delay` scaled seconds; nothing cancels it.
    void invoke(const std::string& name, float delay);
    // Calls it after `delay` and then every `rate` scaled seconds while the object exists.
    void invoke_repeating(const std::string& name, float delay, float rate);

    // The services a behaviour uses, reached through its object's world.
    Time& time() const;
    Log& log() const;
    Store& store() const;
    Random& random() const;
    Input& input() const;
    SceneManager& scenes() const;
    TweenPlayer& tweens() const;
    Services& services() const;

private:
    friend class World;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool live_ = false; // on_enable has run and on_disable has not
    bool no_update_ = false;
    bool no_late_update_ = false;
    bool destroyed_ = false; // its object's last callbacks have run; freed at the batch's end
};

// The component as a behaviour, or null (the transform).
inline Behaviour* as_behaviour(Component* component) {
    return component->is_behaviour() ? static_cast<Behaviour*>(component) : nullptr;
}

} // namespace engine
