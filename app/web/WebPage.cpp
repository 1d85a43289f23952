#include "app/web/WebPage.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Services.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <ostream>

namespace app::web {

namespace {

// How long of each animation frame the bot may spend stepping: the rest is for drawing, so the page
// stays responsive while the game is played through.
constexpr double kBotBudgetMs = 12.0;

// clang-format off
EM_JS(int, page_width, (), { return Module.canvas.clientWidth | 0; });
EM_JS(int, page_height, (), { return Module.canvas.clientHeight | 0; });
// clang-format on

} // namespace

WebPage::WebPage(engine::World& world, PageSettings settings, std::ostream& out, std::ostream& err)
    : world_(world), settings_(std::move(settings)), out_(out), err_(err) {}

WebPage::~WebPage() = default;

bool WebPage::start(const std::string& first_scene) {
    WindowSettings window;
    window.width = std::max(1, page_width());
    window.height = std::max(1, page_height());
    try {
        frontend_ = std::make_unique<WindowFrontend>(window, settings_.font);
    } catch (const std::exception& e) {
        err_ << "sports_game: cannot draw in this page: " << e.what() << '\n';
        return false;
    }
    echo_.emplace(world_, out_, WorldEcho::Backlog::Tell);
    try {
        world_.scenes().load_now(first_scene);
    } catch (const std::exception& e) {
        err_ << "error: cannot load scene \"" << first_scene << "\": " << e.what() << '\n';
        return false;
    }
    if (settings_.bot) {
        bot_.emplace(world_, *settings_.bot, out_, first_scene == "Boot");
    } else {
        frontend_->play = std::make_unique<WindowPlay>(world_, nullptr);
        // A player sees where the ads would be, as in the desktop window.
        if (auto* offline = dynamic_cast<engine::OfflineAdService*>(&world_.services().ads()))
            offline->set_placeholders_shown(true);
    }
    probe_ = std::make_unique<PageProbe>(world_, frontend_->context.window(), frontend_->play.get());
    last_ = emscripten_get_now();
    return true;
}

void WebPage::frame() {
    if (!frontend_) return;
    follow_page_size();
    poll_events();
    if (bot_)
        bot_frame();
    else
        play_frame();
    if (frontend_->audio) frontend_->audio->update(world_);
    frontend_->context.swap();
}

void WebPage::follow_page_size() {
    // The canvas is laid out by the page (all of it, turned as the phone turns); the window follows,
    // and SDL sizes the drawing buffer at the device's pixel ratio.
    const int width = page_width(), height = page_height();
    int now_w = 0, now_h = 0;
    SDL_GetWindowSize(frontend_->context.window(), &now_w, &now_h);
    if (width > 0 && height > 0 && (width != now_w || height != now_h))
        SDL_SetWindowSize(frontend_->context.window(), width, height);
}

void WebPage::poll_events() {
    int width = 0, height = 0;
    SDL_GetWindowSize(frontend_->context.window(), &width, &height);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        const bool gesture =
            event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN || event.type == SDL_KEYDOWN;
        if (gesture && !tapped_) {
            // Only a page the player has touched may make a sound.
            tapped_ = true;
            frontend_->audio = std::make_unique<AudioMixer>(world_.log());
        }
        if (frontend_->play) frontend_->play->handle(event, width, height);
    }
}

void WebPage::play_frame() {
    const double now = emscripten_get_now();
    const float real = static_cast<float>((now - last_) / 1000.0);
    last_ = now;
    const WindowPlay::Frame frame = frontend_->play->frame(real, [&] { frontend_->draw(world_); });
    if (frame == WindowPlay::Frame::Held)
        frontend_->draw_held();
    else if (frame == WindowPlay::Frame::Switched)
        frontend_->keep_frame();
}

void WebPage::bot_frame() {
    if (bot_->done()) {
        // The result panel goes on filling in its stars and coins, as a player would see it.
        world_.step(settings_.dt, [&] { frontend_->draw(world_); });
        return;
    }
    const double until = emscripten_get_now() + kBotBudgetMs;
    bool drawn = false;
    while (!bot_->done() && !drawn) {
        bot_->act();
        // The last frame that fits the budget is the one drawn.
        drawn = emscripten_get_now() >= until;
        if (drawn)
            world_.step(settings_.dt, [&] { frontend_->draw(world_); });
        else
            world_.step(settings_.dt);
    }
    if (bot_->done()) {
        for (const auto& line : world_.log().lines())
            if (line.rfind("error:", 0) == 0) err_ << "log: " << line << '\n';
        out_.flush();
    }
}

} // namespace app::web
