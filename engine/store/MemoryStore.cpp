/*
 * Keeps integers by key in an ordered map, so keys() comes out sorted.
 */
#include "engine/store/MemoryStore.h"

namespace engine {

std::int32_t MemoryStore::get_int(const std::string& key) const {
    // Looked up with find because operator[] would add the missing key, which keys() would then
    // list.
    const auto found = values_.find(key);
    return found == values_.end() ? 0 : found->second;
}

void MemoryStore::set_int(const std::string& key, std::int32_t value) {
    values_[key] = value;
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
