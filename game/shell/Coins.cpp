/*
 * Keeps the coin balance as one stored integer, which credits and purchases both change through
 * the store's bounded add.
 */
#include "game/shell/Coins.h"

#include "engine/store/Store.h"
#include "game/shell/ProgressKeys.h"

#include <limits>

namespace game {

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

namespace {
const char* const coins_key = progress::name(progress::Key::Coins);
}

void credit_coins(engine::Store& store, std::int32_t amount) {
    store.add_int(coins_key, amount, lowest, highest);
}

std::int32_t coins(const engine::Store& store) {
    return store.get_int(coins_key);
}

bool spend_coins(engine::Store& store, std::int32_t price) {
    // A price equal to the balance is covered: 500 coins pay for 500 and leave 0. A refusal leaves
    // the store untouched.
    if (coins(store) < price) return false;
    store.add_int(coins_key, -price, 0, highest);
    return true;
}

} // namespace game
