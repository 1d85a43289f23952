// The browser build's entry point: reads the page's query as the command line, loads the progress
// kept in the browser, then hands each animation frame to the page.
#include "app/automation/Autoplay.h"
#include "app/program/Assets.h"
#include "app/program/GameSession.h"
#include "app/program/Options.h"
#include "app/program/QueryOptions.h"
#include "app/program/WindowRunner.h"
#include "app/web/BrowserStorage.h"
#include "app/web/WebPage.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "game/shell/ProgressKeys.h"

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>

namespace {

// clang-format off
EM_JS(char*, page_query, (), { return allocateUTF8(window.location.search || ""); });
// clang-format on

// Everything the page runs lives as long as the page does.
struct Page {
    app::Options options;
    std::unique_ptr<app::GameSession> session;
    std::unique_ptr<app::web::WebPage> page;
};

Page& the_page() {
    static Page page;
    return page;
}

void run_frame(void* /*unused*/) {
    if (the_page().page) the_page().page->frame();
}

void start(const std::string& storage_refusal) {
    Page& p = the_page();
    const std::filesystem::path assets = app::find_assets({});
    app::SessionSettings settings;
    settings.assets = assets;
    settings.seed = p.options.seed;
    settings.open_links = !p.options.autoplay;
    settings.store = "memory";
    if (p.options.store != "memory") {
        if (storage_refusal.empty()) {
            settings.store = std::string(app::web::kPersistentFolder) + "/progress.db";
            settings.on_commit = [] { app::web::save_storage(); };
        } else {
            std::cerr << "sports_game: " << storage_refusal
                      << "; progress is kept in memory only this visit\n";
        }
    }
    try {
        p.session = std::make_unique<app::GameSession>(settings, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "sports_game: " << e.what() << '\n';
        return;
    }
    const std::string first_scene = p.options.level >= 0 ? "Gameplay" : "Boot";
    if (p.options.level >= 0) game::progress::set_level(p.session->world().store(), p.options.level);

    app::web::PageSettings page;
    page.font = app::find_font(assets);
    page.dt = p.options.dt;
    if (p.options.autoplay)
        page.bot = p.options.autoplay_to_fail ? app::Autoplay::Goal::Fail : app::Autoplay::Goal::Pass;
    p.page = std::make_unique<app::web::WebPage>(p.session->world(), page, std::cout, std::cerr);
    if (!p.page->start(first_scene)) return;
    // 0 frames a second: the browser's own animation frames drive the loop.
    emscripten_set_main_loop_arg(run_frame, nullptr, 0, 0);
}

} // namespace

int main() {
    char* raw = page_query();
    const app::QueryArguments query = app::query_arguments(raw);
    free(raw);
    for (const std::string& name : query.ignored)
        std::cerr << "sports_game: \"" << name << "\" is not an option of the page; it is ignored\n";
    try {
        the_page().options = app::parse_options(query.args);
    } catch (const app::OptionError& e) {
        std::cerr << "sports_game: " << e.what() << '\n';
        return 2;
    }
    if (!the_page().options.store.empty() && the_page().options.store != "memory") {
        std::cerr << "sports_game: store=" << the_page().options.store
                  << ": a page keeps progress in the browser, or in memory with store=memory; the browser's "
                     "is used\n";
        the_page().options.store.clear();
    }
    if (the_page().options.store == "memory")
        start({});
    else
        app::web::load_storage(start);
    // The runtime stays for the animation frames once main has returned.
    return 0;
}
