#pragma once

namespace engine {
class Registry;
void register_camera(Registry& registry);
} // namespace engine
