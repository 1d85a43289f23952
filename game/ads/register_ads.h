/*
 * Declares the one call that enters the ad behaviours in a registry.
 */
#pragma once

namespace engine {
class Registry;
}

namespace game {

void register_ads(engine::Registry& registry);

} // namespace game
