#pragma once

#include <memory>
#include <vector>

namespace engine {
class GameObject;
class SceneBuilder;
} // namespace engine

namespace app {

// Holds a built scene to what its classes declare they ask for by name at run time (engine::Demands):
// the animator states they play and the parameters they set, on whichever controllers the animator
// can carry when they ask; the controllers handed over; what every child of a container must hold;
// and the objects switched off, which may not hold their switcher. Each fault is reported through
// the builder at its object, so it names the file that wrote it.
void check_demands(const std::vector<std::shared_ptr<engine::GameObject>>& roots,
                   engine::SceneBuilder& builder);

} // namespace app
