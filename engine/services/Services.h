#pragma once

#include <memory>

namespace engine {

class AdService;
class BuildSettings;
class Links;
class Log;
class Screen;
class Store;

// What a behaviour may call outside the scene: ads, links, build settings, the screen and the store.
// Every entry starts as its offline default, so a behaviour never meets a missing service and never
// searches for one; the game session swaps in the real ones before the first scene loads.
class Services {
public:
    explicit Services(Log& log);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    AdService& ads() const { return *ads_; }
    Links& links() const { return *links_; }
    BuildSettings& settings() const { return *settings_; }
    Screen& screen() const { return *screen_; }
    // The store outlives scenes and worlds, so the record only points at one; until it is given one
    // it keeps progress in memory.
    Store& store() const { return store_ ? *store_ : *fallback_store_; }

    void set_ads(std::unique_ptr<AdService> ads);
    void set_links(std::unique_ptr<Links> links);
    void set_settings(std::unique_ptr<BuildSettings> settings);
    void set_store(Store* store) { store_ = store; }

private:
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<Links> links_;
    std::unique_ptr<BuildSettings> settings_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Store> fallback_store_;
    Store* store_ = nullptr;
};

} // namespace engine
