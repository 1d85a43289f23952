/*
 * Prints the world's log lines and scene switches through two hooks, set in the constructor and
 * emptied in the destructor.
 */
#include "app/automation/WorldEcho.h"

#include "engine/core/World.h"
#include "engine/io/SceneManager.h"

#include <ostream>

namespace app {

WorldEcho::WorldEcho(engine::World& world, std::ostream& out, Backlog backlog) : world_(world) {
    // Taken before the hook is set, so the backlog comes out ahead of newer lines.
    if (backlog == Backlog::Tell)
        for (const auto& line : world_.log().take_unread())
            out << "log: " << line << '\n';
    world_.log().set_echo([&out](const std::string& line) { out << "log: " << line << '\n'; });
    world_.scenes().set_on_switch([&out](const std::string& name) { out << "scene = " << name << '\n'; });
}

WorldEcho::~WorldEcho() {
    world_.log().set_echo({});
    world_.scenes().set_on_switch({});
}

} // namespace app
