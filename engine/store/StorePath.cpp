#include "engine/store/StorePath.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

// Relative values are ignored as the XDG rules ask: they would scatter progress files into
// whatever directory the game happened to be started from.
std::filesystem::path absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path account_home() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
        result->pw_dir == nullptr)
        return {};
    std::filesystem::path home(result->pw_dir);
    return home.is_absolute() ? home : std::filesystem::path();
}

} // namespace

std::filesystem::path default_store_path() {
    const std::filesystem::path app_file = std::filesystem::path("sports_game") / "progress.db";
    if (auto data_home = absolute_env("XDG_DATA_HOME"); !data_home.empty()) return data_home / app_file;
    auto home = absolute_env("HOME");
    if (home.empty()) home = account_home();
    if (home.empty()) return {};
    return home / ".local" / "share" / app_file;
}

} // namespace engine
