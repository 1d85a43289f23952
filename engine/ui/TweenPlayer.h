#pragma once

#include <string>

namespace engine {

class GameObject;
class World;

// Plays the tweens of the world by id. (Being built.)
class TweenPlayer {
public:
    explicit TweenPlayer(World& world) : world_(world) {}

private:
    World& world_;
};

} // namespace engine
