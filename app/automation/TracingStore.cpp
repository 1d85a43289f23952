#include "app/automation/TracingStore.h"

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

// What the file holds afterwards is what is said: the addition may have been made on a value
// another program wrote.
std::int32_t TracingStore::add_int(const std::string& key, std::int32_t delta, std::int32_t low,
                                   std::int32_t high) {
    const std::int32_t value = inner_->add_int(key, delta, low, high);
    if (depth_ > 0) {
        pending_.emplace_back(key, value);
        return value;
    }
    say(key, value);
    out_ << "committed" << std::endl;
    return value;
}

void TracingStore::begin_batch() {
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
