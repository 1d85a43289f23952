/*
 * Each write goes to the inner store first, then to changed(), which calls back at once or, within
 * a batch, only sets a flag. Nested batches share one inner batch, opened by the outermost
 * begin_batch() and committed by its matching end_batch().
 */
#include "app/program/CommitWatchStore.h"

#include <utility>

namespace app {

CommitWatchStore::CommitWatchStore(std::unique_ptr<engine::Store> inner, std::function<void()> committed)
    : inner_(std::move(inner)), committed_(std::move(committed)) {}

void CommitWatchStore::set_int(const std::string& key, std::int32_t value) {
    inner_->set_int(key, value);
    changed();
}

std::int32_t CommitWatchStore::add_int(const std::string& key, std::int32_t delta, std::int32_t low,
                                       std::int32_t high) {
    const std::int32_t value = inner_->add_int(key, delta, low, high);
    changed();
    return value;
}

void CommitWatchStore::clear() {
    inner_->clear();
    changed();
}

void CommitWatchStore::changed() {
    if (depth_ > 0)
        changed_in_batch_ = true;
    else
        committed_();
}

void CommitWatchStore::begin_batch() {
    if (depth_++ == 0) batch_.emplace(*inner_);
}

// The inner batch commits when it goes; only then is there anything to copy.
void CommitWatchStore::end_batch() {
    if (--depth_ > 0) return;
    batch_.reset();
    // The flag is cleared before the callback runs, so the next batch starts with none pending.
    if (std::exchange(changed_in_batch_, false)) committed_();
}

} // namespace app
