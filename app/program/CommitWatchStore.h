#pragma once

#include "engine/store/Store.h"

#include <functional>
#include <memory>
#include <optional>

namespace app {

// Passes everything to the real store and calls `committed` after each commit has returned: each set
// or add outside a batch, each outermost batch that set anything, each clear. The browser build copies the
// progress file to the page's persistent storage then, so a closed tab loses nothing saved.
class CommitWatchStore : public engine::Store {
public:
    CommitWatchStore(std::unique_ptr<engine::Store> inner, std::function<void()> committed);

    std::int32_t get_int(const std::string& key) const override { return inner_->get_int(key); }
    void set_int(const std::string& key, std::int32_t value) override;
    std::int32_t add_int(const std::string& key, std::int32_t delta, std::int32_t low,
                         std::int32_t high) override;
    void clear() override;
    std::vector<std::string> keys() const override { return inner_->keys(); }

protected:
    void begin_batch() override;
    void end_batch() override;

private:
    void changed();

    std::unique_ptr<engine::Store> inner_;
    std::function<void()> committed_;
    int depth_ = 0;
    bool changed_in_batch_ = false;
    std::optional<engine::Store::Batch> batch_;
};

} // namespace app
