#pragma once

namespace engine {
class Registry;
void register_ui(Registry& registry);
} // namespace engine
