#pragma once

#include "engine/store/Store.h"

#include <map>

namespace engine {

// Lets unit tests exercise store-driven rules without touching the disk.
class MemoryStore : public Store {
public:
    std::int32_t get_int(const std::string& key) const override;
    void set_int(const std::string& key, std::int32_t value) override;
    std::int32_t add_int(const std::string& key, std::int32_t delta, std::int32_t low,
                         std::int32_t high) override;
    void clear() override;
    std::vector<std::string> keys() const override;

private:
    std::map<std::string, std::int32_t> values_;
};

} // namespace engine
