#pragma once

#include <iosfwd>

namespace engine {
class World;
}

namespace app {

// While it lives, every engine log line is told on `out` as "log: LINE" and every scene switch as
// "scene = NAME". It unhooks both when it goes: they point at `out`, and the world may outlive it.
class WorldEcho {
public:
    // Lines logged before the echo began (a store fault at opening): told first, or left unread for
    // a scenario's own "log" command.
    enum class Backlog { Tell, Leave };

    WorldEcho(engine::World& world, std::ostream& out, Backlog backlog);
    ~WorldEcho();
    WorldEcho(const WorldEcho&) = delete;
    WorldEcho& operator=(const WorldEcho&) = delete;

private:
    engine::World& world_;
};

} // namespace app
