#pragma once

namespace engine {
class Store;
}

namespace game {

// "coins" is a 32-bit integer in the store: a credit that would pass its largest value stops there,
// so a rich player never wraps round to a negative balance (and a debit stops at the smallest).
int credited(int balance, int amount);

// Adds `amount` (0 or more) to the stored "coins", saturating.
void credit_coins(engine::Store& store, int amount);

} // namespace game
