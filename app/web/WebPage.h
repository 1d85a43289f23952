#pragma once

#include "app/automation/Autoplay.h"
#include "app/automation/WorldEcho.h"
#include "app/program/WindowFrontend.h"
#include "app/web/PageProbe.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace app::web {

struct PageSettings {
    std::filesystem::path font;
    // Set: the bot plays at this fixed frame time, as many frames per animation frame as fit.
    std::optional<Autoplay::Goal> bot;
    float dt = 1.0f / 60.0f;
};

// The game in a browser page: the canvas is the window, each animation frame the browser gives is
// one turn of the loop. A player's frame steps the world on the real clock, as the desktop window
// does; the bot's steps it many times at the fixed frame time, then draws once. The canvas follows
// the page's size and orientation, and sound starts with the first tap (browsers refuse it before).
class WebPage {
public:
    WebPage(engine::World& world, PageSettings settings, std::ostream& out, std::ostream& err);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Opens the canvas and loads `first_scene`; false (told on `err`) when either fails.
    bool start(const std::string& first_scene);
    // One animation frame.
    void frame();

private:
    void follow_page_size();
    void poll_events();
    void play_frame();
    void bot_frame();

    engine::World& world_;
    PageSettings settings_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<WindowFrontend> frontend_;
    std::optional<WorldEcho> echo_;
    std::optional<Autoplay> bot_;
    std::unique_ptr<PageProbe> probe_;
    bool tapped_ = false;
    double last_ = 0.0;
};

} // namespace app::web
