#pragma once

#include <functional>
#include <string>

namespace app::web {

// The page's persistent storage: a folder of the in-page file system kept in the browser's
// IndexedDB. The progress file lives in it as it does on a disk; the folder is copied back to the
// browser after each commit.
constexpr const char* kPersistentFolder = "/persist";

// Mounts the folder and fills it from the browser, then calls `ready` with an empty text, or with
// why the browser refused (private browsing, storage turned off): the game then keeps progress in
// memory for that visit.
void load_storage(std::function<void(const std::string& refusal)> ready);

// Copies the folder to the browser now; a copy asked for while one runs follows it, so none is lost.
void save_storage();

} // namespace app::web
