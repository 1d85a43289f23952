#pragma once

#include <string>

struct SDL_Window;

namespace engine {
class World;
}

namespace app {
class WindowPlay;
}

namespace app::web {

// What a test driving the page from outside needs to see and cannot read off the pixels: where a
// button shows on the page, where an object stands, what a label says. It only reports; pressing is
// left to the test's own taps, which reach the game as a player's do. Each report is a JSON text
// (null when there is nothing to report), given to the page's script as Module.probe.
class PageProbe {
public:
    // `play` is the player's (null while the bot plays): while its scene fade holds taps back, no
    // button can be reached.
    PageProbe(engine::World& world, SDL_Window* window, const WindowPlay* play);
    ~PageProbe();
    PageProbe(const PageProbe&) = delete;
    PageProbe& operator=(const PageProbe&) = delete;

    // {"x","y","width","height"} in CSS pixels of the canvas: the first button named `name` (or at
    // that path, when it starts with '/') that a tap at its centre would reach now, which is not
    // while the scene fade holds taps back.
    std::string button(const std::string& name) const;
    // {"x","y","z","active","frame"}: the object's position in the world, whether it is active in
    // the scene, and the frame that placed it.
    std::string object(const std::string& path) const;
    // The text of the label at `path`, while it is active.
    std::string text(const std::string& path) const;

    // The probe the page's script reads, while one lives.
    static const PageProbe* current();

private:
    engine::World& world_;
    SDL_Window* window_;
    const WindowPlay* play_;
};

} // namespace app::web
