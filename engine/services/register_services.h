/*
 * Declares the function that adds the services' class to a registry.
 */
#pragma once

namespace engine {

class Registry;

void register_services(Registry& registry);

} // namespace engine
