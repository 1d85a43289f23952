#pragma once

#include <filesystem>

namespace app {
// The assets folder: the one given, else an installed copy beside the program, else the source
// tree's (so a build runs from any directory).
std::filesystem::path find_assets(const std::filesystem::path& given = {});
} // namespace app
