/*
 * Keeps integers in a sorted map that lasts as long as the object, with a missing key reading as
 * 0.
 */
#include "engine/store/MemoryStore.h"

namespace engine {

std::int32_t MemoryStore::get_int(const std::string& key) const {
    const auto found = values_.find(key);
    // Looked up without operator[], which would insert the key and make keys() list it.
    return found == values_.end() ? 0 : found->second;
}

void MemoryStore::set_int(const std::string& key, std::int32_t value) {
    values_[key] = value;
}

std::int32_t MemoryStore::add_int(const std::string& key, std::int32_t delta, std::int32_t low,
                                  std::int32_t high) {
    // A missing key starts from 0.
    const std::int32_t sum = added(get_int(key), delta, low, high);
    values_[key] = sum;
    return sum;
}

void MemoryStore::clear() {
    values_.clear();
}

std::vector<std::string> MemoryStore::keys() const {
    std::vector<std::string> names;
    names.reserve(values_.size());
    for (const auto& entry : values_)
        names.push_back(entry.first);
    return names;
}

} // namespace engine
