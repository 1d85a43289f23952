#include "game/shell/Coins.h"

#include "engine/store/Store.h"

#include <limits>

namespace game {

int credited(int balance, int amount) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    if (amount > 0 && balance > kMax - amount) return kMax;
    if (amount < 0 && balance < kMin - amount) return kMin;
    return balance + amount;
}

void credit_coins(engine::Store& store, int amount) {
    store.set_int("coins", credited(store.get_int("coins"), amount));
}

} // namespace game
