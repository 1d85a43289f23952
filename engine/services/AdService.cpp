/*
 * Holds what the ad services share: the list of listeners and the wording of enum values for logs.
 * Listeners are kept as plain pointers in the order they were added, and the list does not own
 * them.
 */
#include "engine/services/AdService.h"

#include <algorithm>

namespace engine {

AdService::~AdService() = default;

void AdService::add_listener(AdListener& listener) {
    // Adding a listener twice keeps one entry, so one removal is enough.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void AdService::remove_listener(AdListener& listener) {
    // Removing an unknown listener does nothing. The later entries shift down, which invalidates
    // iterators a loop over listeners() may hold.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

std::string describe(BannerPosition position) {
    switch (position) {
    case BannerPosition::TopLeft:
        return "top left";
    case BannerPosition::TopCenter:
        return "top centre";
    case BannerPosition::TopRight:
        return "top right";
    case BannerPosition::Centered:
        return "centre";
    case BannerPosition::BottomLeft:
        return "bottom left";
    case BannerPosition::BottomCenter:
        return "bottom centre";
    case BannerPosition::BottomRight:
        return "bottom right";
    }
    // A number cast to the enum without a matching name still gets a readable text: 9 reads
    // "position 9".
    return "position " + std::to_string(static_cast<int>(position));
}

std::string describe(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown:
        return "unknown";
    case ConsentStatus::Granted:
        return "granted";
    case ConsentStatus::Revoked:
        return "revoked";
    }
    return "status " + std::to_string(static_cast<int>(status));
}

std::string describe(Applicability applicability) {
    switch (applicability) {
    case Applicability::Unknown:
        return "unknown";
    case Applicability::Yes:
        return "yes";
    case Applicability::No:
        return "no";
    }
    return "applicability " + std::to_string(static_cast<int>(applicability));
}

} // namespace engine
