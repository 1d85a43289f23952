#pragma once

#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/sports_game/progress.db when XDG_DATA_HOME is set and absolute, else
// $HOME/.local/share/sports_game/progress.db (the account's home directory when HOME is unset or
// relative). Empty when no home directory can be found at all: SqliteStore::open reports that and
// keeps progress in memory, so the game still starts.
std::filesystem::path default_store_path();

} // namespace engine
