/*
 * Prefers the caller's folder, returned unchecked; an empty path selects the built-in one.
 */
#include "app/Assets.h"

namespace app {

std::filesystem::path find_assets(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    return std::filesystem::path(SPORTS_SOURCE_ASSETS);
}

} // namespace app
