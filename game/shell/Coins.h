#pragma once

#include <cstdint>

namespace engine {
class Store;
}

namespace game {

// Adds to the stored "coins"; a balance at the top of the range stays there rather than wrapping
// to a negative one.
void credit_coins(engine::Store& store, std::int32_t amount);
// The stored balance, as the coin labels show it.
std::int32_t coins(const engine::Store& store);
// Takes `price` from the stored "coins" when they cover it and says whether it did. The balance
// never goes below 0, even when another copy of the game spent some of it meanwhile.
bool spend_coins(engine::Store& store, std::int32_t price);

} // namespace game
