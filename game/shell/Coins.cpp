#include "game/shell/Coins.h"

#include "engine/store/Store.h"

#include <limits>

namespace game {

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

void credit_coins(engine::Store& store, std::int32_t amount) {
    store.add_int("coins", amount, lowest, highest);
}

bool spend_coins(engine::Store& store, std::int32_t price) {
    if (store.get_int("coins") < price) return false;
    store.add_int("coins", -price, 0, highest);
    return true;
}

} // namespace game
