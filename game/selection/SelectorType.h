#pragma once

#include <cstdint>

namespace game {

// How the carousel arranges its items. Every test asks only whether the type is Circular, so any
// other value a scene holds behaves as Linear.
enum class SelectorType : std::int32_t { Circular = 0, Linear = 1 };
constexpr int enum_count(SelectorType) {
    return 2;
}

// What a tap on an item would do; kept for the scenes that set it.
enum class ActionOnCLick : std::int32_t { ChangeMaterial = 0, PlayAnimation = 1, SelectSelected = 2 };
constexpr int enum_count(ActionOnCLick) {
    return 3;
}

} // namespace game
