#pragma once

#include "engine/store/Store.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace app {

// Passes everything to the real store and says "stored KEY = VALUE" once each write has returned,
// and a batch's writes once the batch has committed; "committed" ends each commit, flushed. A test
// that kills the game at a random moment reads these lines to know what the store must still hold.
class TracingStore : public engine::Store {
public:
    TracingStore(std::unique_ptr<engine::Store> inner, std::ostream& out);

    std::int32_t get_int(const std::string& key) const override { return inner_->get_int(key); }
    void set_int(const std::string& key, std::int32_t value) override;
    std::int32_t add_int(const std::string& key, std::int32_t delta, std::int32_t low,
                         std::int32_t high) override;
    void clear() override { inner_->clear(); }
    std::vector<std::string> keys() const override { return inner_->keys(); }

protected:
    void begin_batch() override;
    void end_batch() override;

private:
    void say(const std::string& key, std::int32_t value);

    std::unique_ptr<engine::Store> inner_;
    std::ostream& out_;
    int depth_ = 0;
    std::optional<engine::Store::Batch> batch_;
    std::vector<std::pair<std::string, std::int32_t>> pending_;
};

} // namespace app
