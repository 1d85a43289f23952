/*
 * Copies a folder between Emscripten's in-memory file system and IndexedDB. Loading is
 * asynchronous: the callback waits in a static slot until the script answers through
 * web_storage_loaded, which takes it out and calls it. Saving stays in the script, its state kept
 * on Module.
 */
#include "app/web/BrowserStorage.h"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace app::web {

namespace {

std::function<void(const std::string&)>& pending_ready() {
    static std::function<void(const std::string&)> ready;
    return ready;
}

// clang-format off
EM_JS(void, mount_and_load, (const char* folder), {
    const path = UTF8ToString(folder);
    try {
        FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        _web_storage_loaded(allocateUTF8("cannot mount " + path + ": " + e));
        return;
    }
    FS.syncfs(true, function(err) {
        _web_storage_loaded(err ? allocateUTF8("the browser refused its storage: " + err) : 0);
    });
});

EM_JS(void, save_folder, (), {
    if (Module.webSaving) { Module.webSaveAgain = true; return; }
    Module.webSaving = true;
    const done = function(err) {
        if (err) console.error("progress could not be saved to the browser: " + err);
        // Saves requested during a copy share one flag: three calls lead to one further copy,
        // which starts even if this one failed.
        if (Module.webSaveAgain) {
            Module.webSaveAgain = false;
            FS.syncfs(false, done);
        } else {
            Module.webSaving = false;
        }
    };
    FS.syncfs(false, done);
});
// clang-format on

} // namespace

void load_storage(std::function<void(const std::string& refusal)> ready) {
    // Stored before the script runs, because a failed mount answers from inside mount_and_load
    // itself.
    pending_ready() = std::move(ready);
    mount_and_load(kPersistentFolder);
}

void save_storage() {
    save_folder();
}

} // namespace app::web

// Called once the browser has answered; `refusal` is null, or a text the page allocated for us.
extern "C" EMSCRIPTEN_KEEPALIVE void web_storage_loaded(char* refusal) {
    const std::unique_ptr<char, decltype(&free)> owned(refusal, &free);
    // Emptying the slot first lets the callback start another load.
    auto ready = std::exchange(app::web::pending_ready(), {});
    if (ready) ready(refusal != nullptr ? std::string(refusal) : std::string());
}
