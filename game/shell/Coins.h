#pragma once

#include <cstdint>

namespace engine {
class Store;
}

namespace game {

// Adds to the stored "coins"; a balance at the top of the range stays there rather than wrapping
// to a negative one.
void credit_coins(engine::Store& store, std::int32_t amount);

} // namespace game
