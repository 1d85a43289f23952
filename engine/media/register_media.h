#pragma once

namespace engine {
class Registry;
void register_media(Registry& registry);
} // namespace engine
