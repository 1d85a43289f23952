#pragma once

namespace engine {
class Registry;
void register_core(Registry& registry);
} // namespace engine
