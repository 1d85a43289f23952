/*
 * Declares the projectile registration call; a forward-declared Registry is enough for a
 * reference.
 */
#pragma once

namespace engine {
class Registry;
}

namespace game {
void register_projectile(engine::Registry& registry);
}
