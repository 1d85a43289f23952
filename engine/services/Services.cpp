/*
 * Fills every slot with a working default, then lets callers replace the ads, links and settings.
 */
#include "engine/services/Services.h"

#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Screen.h"
#include "engine/store/MemoryStore.h"

#include <utility>

namespace engine {

Services::Services(Log& log)
    : ads_(std::make_unique<OfflineAdService>(log)), links_(std::make_unique<Links>(log, false)),
      settings_(std::make_unique<BuildSettings>()), screen_(std::make_unique<Screen>()),
      fallback_store_(std::make_unique<MemoryStore>()) {}

// Defined here, where the held types are complete; the header only declares them, and unique_ptr
// cannot delete an incomplete type.
Services::~Services() = default;

// A null hand-over keeps the default: the record never holds a missing service.
void Services::set_ads(std::unique_ptr<AdService> ads) {
    // The old service is destroyed here, so references taken from ads() earlier must not be used
    // afterwards.
    if (ads) ads_ = std::move(ads);
}

void Services::set_links(std::unique_ptr<Links> links) {
    if (links) links_ = std::move(links);
}

void Services::set_settings(std::unique_ptr<BuildSettings> settings) {
    if (settings) settings_ = std::move(settings);
}

} // namespace engine
