#include "app/program/Assets.h"

#include <system_error>

namespace app {

namespace {
// Where an installed game keeps its assets, beside its own program: <prefix>/bin/sports_game and
// <prefix>/share/sports_game/assets, so a package works under any prefix.
std::filesystem::path installed_assets() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path candidate =
        self.parent_path().parent_path() / "share" / "sports_game" / "assets";
    return std::filesystem::is_regular_file(candidate / "settings.json", ec) ? candidate
                                                                             : std::filesystem::path{};
}
} // namespace

std::filesystem::path find_assets(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    if (auto installed = installed_assets(); !installed.empty()) return installed;
    return std::filesystem::path(SPORTS_SOURCE_ASSETS);
}

std::filesystem::path find_font(const std::filesystem::path& assets) {
    std::filesystem::path shipped = assets / "fonts" / "DejaVuSans.ttf";
    if (std::filesystem::is_regular_file(shipped)) return shipped;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

} // namespace app
