/*
 * Forwards writes to the inner store and reports them only after it has taken them. Inside a batch
 * they wait in pending_, in order, until the outermost end_batch() has let the inner batch go.
 */
#include "app/TracingStore.h"

#include <ostream>

namespace app {

TracingStore::TracingStore(std::unique_ptr<engine::Store> inner, std::ostream& out)
    : inner_(std::move(inner)), out_(out) {}

void TracingStore::set_int(const std::string& key, std::int32_t value) {
    inner_->set_int(key, value);
    if (depth_ > 0) {
        pending_.emplace_back(key, value);
        return;
    }
    say(key, value);
    out_ << "committed" << std::endl;
}

void TracingStore::begin_batch() {
    // Nested batches share one inner batch: only the step from 0 to 1 opens it.
    if (depth_++ == 0) batch_.emplace(*inner_);
}

// The inner batch commits when it goes; only then are its writes said.
void TracingStore::end_batch() {
    if (--depth_ > 0) return;
    batch_.reset();
    for (const auto& [key, value] : pending_)
        say(key, value);
    if (!pending_.empty()) out_ << "committed" << std::endl;
    pending_.clear();
}

void TracingStore::say(const std::string& key, std::int32_t value) {
    out_ << "stored " << key << " = " << value << '\n';
}

} // namespace app
