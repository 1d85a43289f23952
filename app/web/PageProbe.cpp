/*
 * Answers a page script's questions about the running world as JSON text. The constructor
 * publishes the probe through a global pointer and installs Module.probe, whose functions call the
 * exported C entry points; these find the current probe, ask it, and return the text from one
 * shared buffer. Strings cross in both directions as raw pointers, so ownership matters: the
 * argument is freed on the C++ side, while the result stays owned by it.
 */
#include "app/web/PageProbe.h"

#include "app/input/ButtonFocus.h"
#include "app/program/WindowPlay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

namespace app::web {

namespace {

const PageProbe* g_probe = nullptr;

// The page's script hands its argument over in memory it allocated; the probe takes it.
std::string take(char* raw) {
    const std::unique_ptr<char, decltype(&std::free)> owned(raw, &std::free);
    return raw ? std::string(raw) : std::string();
}

// The last report, kept until the next one: the script copies it out at once.
const char* hand_over(const std::string& report) {
    // All three entry points share this buffer, so a returned pointer holds only until the next
    // report of any kind.
    static std::string last;
    last = report;
    return last.c_str();
}

// clang-format off
EM_JS(void, install_probe, (), {
    var ask = function (report, arg) {
        // The argument's memory passes to take(), which frees it; the result is copied into a
        // script string and must not be freed here.
        var text = UTF8ToString(report(allocateUTF8(String(arg))));
        return JSON.parse(text);
    };
    Module.probe = {
        // The rectangle is the canvas's; the page may place the canvas anywhere.
        button: function (name) {
            var r = ask(_web_probe_button, name);
            if (!r) return null;
            var at = Module.canvas.getBoundingClientRect();
            r.x += at.left;
            r.y += at.top;
            return r;
        },
        object: function (path) { return ask(_web_probe_object, path); },
        text: function (path) { return ask(_web_probe_text, path); },
    };
});
EM_JS(void, remove_probe, (), { delete Module.probe; });
// clang-format on

} // namespace

PageProbe::PageProbe(engine::World& world, SDL_Window* window, const WindowPlay* play)
    : world_(world), window_(window), play_(play) {
    g_probe = this;
    install_probe();
}

PageProbe::~PageProbe() {
    remove_probe();
    if (g_probe == this) g_probe = nullptr;
}

const PageProbe* PageProbe::current() {
    return g_probe;
}

std::string PageProbe::button(const std::string& name) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    // A window without area has nothing to map onto, so it is answered before the fit is computed.
    if (width <= 0 || height <= 0 || (play_ && play_->fade().holding())) return "null";
    const bool by_path = !name.empty() && name.front() == '/';
    // The list asked for with held_pads false is searched first, so a match there wins over one of
    // the same name in the second.
    for (const bool held_pads : {false, true}) {
        for (const ButtonFocus::Candidate& c : ButtonFocus::usable(world_, held_pads)) {
            const engine::GameObject& object = c.button->game_object();
            if ((by_path ? object.path() : object.name()) != name) continue;
            const engine::ScreenRect r = engine::CanvasMapping::fit(width, height).to_window(c.rect);
            return nlohmann::json{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}.dump();
        }
    }
    return "null";
}

std::string PageProbe::object(const std::string& path) const {
    const engine::GameObject* object = world_.find_path(path);
    if (!object) return "null";
    const engine::Vec3 p = object->transform().position();
    // Being inactive does not by itself give null here, unlike in text(); the frame is the world's
    // count at the moment of asking.
    return nlohmann::json{{"x", p.x},
                          {"y", p.y},
                          {"z", p.z},
                          {"active", object->active_in_scene()},
                          {"frame", world_.time().frame()}}
        .dump();
}

std::string PageProbe::text(const std::string& path) const {
    const engine::GameObject* object = world_.find_path(path);
    const engine::Text* label = object ? object->get_component<engine::Text>() : nullptr;
    // A null label also covers a path with no object, so object is dereferenced only once it was
    // found.
    if (!label || !object->active_in_scene()) return "null";
    // Dumping as JSON adds quotes and escapes: a label reading null arrives as a string, distinct
    // from the bare null for no label.
    return nlohmann::json(label->text).dump();
}

} // namespace app::web

// The probe's entry points for the page's script; with no probe alive each reports nothing.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* web_probe_button(char* name) {
    // Taken before the probe is looked up, so the argument is freed even when none is alive.
    const std::string arg = app::web::take(name);
    const app::web::PageProbe* probe = app::web::PageProbe::current();
    return app::web::hand_over(probe ? probe->button(arg) : "null");
}

EMSCRIPTEN_KEEPALIVE const char* web_probe_object(char* path) {
    const std::string arg = app::web::take(path);
    const app::web::PageProbe* probe = app::web::PageProbe::current();
    return app::web::hand_over(probe ? probe->object(arg) : "null");
}

EMSCRIPTEN_KEEPALIVE const char* web_probe_text(char* path) {
    const std::string arg = app::web::take(path);
    const app::web::PageProbe* probe = app::web::PageProbe::current();
    return app::web::hand_over(probe ? probe->text(arg) : "null");
}

} // extern "C"
