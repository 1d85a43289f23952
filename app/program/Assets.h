#pragma once

#include <filesystem>

namespace app {
// The assets folder: the one given, else an installed copy beside the program, else the source
// tree's (so a build runs from any directory).
std::filesystem::path find_assets(const std::filesystem::path& given = {});
// The font the UI draws with: the one the assets ship, else the system's DejaVu Sans.
std::filesystem::path find_font(const std::filesystem::path& assets);
} // namespace app
