#include "engine/ui/TweenPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Tween.h"

#include <functional>
#include <typeinfo>
#include <vector>

namespace engine {

namespace {
void check_id(const std::string& id) {
    if (id.empty()) throw EngineError("a tween id is needed to find tweens by id");
}

// Looking tweens up by id visits every component of the scene, most of them not tweens. A tween's
// class is final, so its exact type tells it apart at the cost of one comparison, where a cast would
// walk each other component's class chain.
Tween* as_tween(Component& component) {
    return typeid(component) == typeid(Tween) ? static_cast<Tween*>(&component) : nullptr;
}

void collect(const GameObject& object, const std::string& id, std::vector<Tween*>& out) {
    for (const auto& component : object.components())
        if (Tween* t = as_tween(*component); t && t->id == id) out.push_back(t);
    for (const auto& child : object.children())
        collect(*child, id, out);
}

// A null id takes every tween on the object.
std::vector<Tween*> on_object(const GameObject& object, const std::string* id) {
    std::vector<Tween*> out;
    for (Tween* t : object.get_components<Tween>())
        if (!id || t->id == *id) out.push_back(t);
    return out;
}

// None of the operations run designer events or change the tree, so the list stays valid while it
// is worked through.
std::size_t run(World& world, const std::vector<Tween*>& tweens, const char* what,
                const std::function<void(Tween&)>& op) {
    for (Tween* t : tweens)
        world.guarded(*t, what, [&] { op(*t); });
    // The count is of tweens found, so one whose operation failed is still included.
    return tweens.size();
}
} // namespace

std::size_t TweenPlayer::restart(const std::string& id) {
    check_id(id);
    std::vector<Tween*> found;
    for (const auto& root : world_.roots())
        collect(*root, id, found);
    return run(world_, found, "restart", [](Tween& t) { t.restart(); });
}

std::size_t TweenPlayer::play_backwards(const std::string& id) {
    check_id(id);
    std::vector<Tween*> found;
    for (const auto& root : world_.roots())
        collect(*root, id, found);
    return run(world_, found, "play_backwards", [](Tween& t) { t.play_backwards(); });
}

std::size_t TweenPlayer::play(GameObject& object) {
    return run(world_, on_object(object, nullptr), "play", [](Tween& t) { t.play(); });
}

std::size_t TweenPlayer::pause(GameObject& object) {
    return run(world_, on_object(object, nullptr), "pause", [](Tween& t) { t.pause(); });
}

std::size_t TweenPlayer::restart(GameObject& object) {
    return run(world_, on_object(object, nullptr), "restart", [](Tween& t) { t.restart(); });
}

std::size_t TweenPlayer::set_duration(GameObject& object, float seconds) {
    return run(world_, on_object(object, nullptr), "set_duration",
               [=](Tween& t) { t.set_duration(seconds); });
}

std::size_t TweenPlayer::restart(GameObject& object, const std::string& id) {
    check_id(id);
    return run(world_, on_object(object, &id), "restart", [](Tween& t) { t.restart(); });
}

std::size_t TweenPlayer::play_backwards(GameObject& object, const std::string& id) {
    check_id(id);
    return run(world_, on_object(object, &id), "play_backwards", [](Tween& t) { t.play_backwards(); });
}

} // namespace engine
