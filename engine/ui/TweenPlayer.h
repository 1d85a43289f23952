#pragma once

#include <cstddef>
#include <string>

namespace engine {

class GameObject;
class World;

// Plays the world's tweens by id, or the tweens on one object. Tweens are looked up at each call
// (these calls are rare), so nothing here outlives the objects it touched. Each call returns how
// many tweens it reached; a tween whose operation fails is reported on the world's log and the
// rest still run.
class TweenPlayer {
public:
    explicit TweenPlayer(World& world) : world_(world) {}

    // Every tween with this id anywhere in the world, active or not: an inactive one plays when its
    // object becomes active. An empty id is an error: unnamed tweens are not a group.
    std::size_t restart(const std::string& id);
    std::size_t play_backwards(const std::string& id);

    // The tweens on this object itself, not on its children.
    std::size_t play(GameObject& object);
    std::size_t pause(GameObject& object);
    std::size_t restart(GameObject& object);
    std::size_t set_duration(GameObject& object, float seconds);
    std::size_t restart(GameObject& object, const std::string& id);
    std::size_t play_backwards(GameObject& object, const std::string& id);

private:
    World& world_;
};

} // namespace engine
