#pragma once

namespace engine {
class Registry;
// Registers every class of the engine layer, folder by folder.
void register_engine_types(Registry& registry);
} // namespace engine
