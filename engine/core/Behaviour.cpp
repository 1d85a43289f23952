/*
 * Connects a behaviour to the world its object lives in. Routines, delayed calls and the service
 * accessors all go through world(), while changes of the enabled flag are reported back to it.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

// The flag belongs to this one instance. An override that called this base version would mark
// itself as idle too.
void Behaviour::on_update() {
    no_update_ = true;
}

void Behaviour::late_update() {
    no_late_update_ = true;
}

void Behaviour::set_enabled(bool enabled) {
    // Setting the same value again stops here, so the world hears only of real changes.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // An object that has no world yet just keeps the flag.
    if (GameObject* o = &game_object(); o->world_or_null()) o->world().behaviour_enabled_changed(*this);
}

bool Behaviour::is_active_and_enabled() const {
    return enabled_ && game_object().active_in_scene();
}

void Behaviour::start_routine(Routine routine, const std::string& name) {
    world().scheduler().start(*this, std::move(routine), name);
}

void Behaviour::start_routine(const std::string& name, const Value& arg) {
    // A behaviour without class info ends in the same error as an unknown name.
    const RoutineInfo* info = class_info() ? class_info()->find_routine(name) : nullptr;
    if (!info) throw EngineError("no routine \"" + name + "\" on " + type_name());
    start_routine(info->make(*this, arg), name);
}

void Behaviour::invoke(const std::string& name, float delay) {
    world().scheduler().call_later(*this, name, delay);
}

void Behaviour::invoke_repeating(const std::string& name, float delay, float rate) {
    world().scheduler().call_later(*this, name, delay, rate);
}

Time& Behaviour::time() const {
    return world().time();
}
Log& Behaviour::log() const {
    return world().log();
}
Store& Behaviour::store() const {
    return world().store();
}
Random& Behaviour::random() const {
    return world().random();
}
Input& Behaviour::input() const {
    return world().input();
}
SceneManager& Behaviour::scenes() const {
    return world().scenes();
}
TweenPlayer& Behaviour::tweens() const {
    return world().tweens();
}
Services& Behaviour::services() const {
    return world().services();
}

} // namespace engine
