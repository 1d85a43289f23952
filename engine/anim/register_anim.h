#pragma once

namespace engine {
class Registry;
void register_anim(Registry& registry);
} // namespace engine
