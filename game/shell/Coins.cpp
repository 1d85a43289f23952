/*
 * Adds an amount to the stored coin balance.
 */
#include "game/shell/Coins.h"

#include "engine/store/Store.h"

#include <limits>

namespace game {

void credit_coins(engine::Store& store, std::int32_t amount) {
    // Widened first: 2147483600 plus 100 would overflow 32 bits; here 2147483647 is stored.
    const std::int64_t sum = std::int64_t{store.get_int("coins")} + amount;
    const std::int64_t top = std::numeric_limits<std::int32_t>::max();
    store.set_int("coins", static_cast<std::int32_t>(sum > top ? top : sum));
}

} // namespace game
